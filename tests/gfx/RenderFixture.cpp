/*
 * Implements the fixture that the rendering tests build on. SetUp creates the interface object, a
 * device and a swap chain that presents into the CapturedWindow. TearDown releases them, saving
 * the last presented image as a PNG when the test failed. The draw helpers submit pre-transformed
 * quads from user memory. ExpectPixel reads whatever the window last received through
 * PresentImage, so a frame must be presented before its pixels are checked.
 */
#include "tests/gfx/RenderFixture.h"

#include <cstdlib>

#include "platform/gfx/PixelFormat.h"
#include "tests/support/TestDevice.h"
#include "tools/ImageWriter.h"

using namespace gfx;

// Copies the image instead of keeping the pointer, and counts calls so a test can check how often
// a chain presented; the size_t cast keeps width * height from wrapping in 32 bits.
void CapturedWindow::PresentImage(uint32_t width, uint32_t height, const uint32_t* pixels) {
  imageWidth_ = width;
  imageHeight_ = height;
  pixels_.assign(pixels, pixels + size_t(width) * height);
  ++presents;
}

void RenderFixture::SetUp() {
  d3d = Direct3D::Create(SDK_VERSION);
  ASSERT_NE(nullptr, d3d);
  DisplayMode mode{};
  ASSERT_EQ(OK, d3d->GetAdapterDisplayMode(ADAPTER_DEFAULT, &mode));
  device = testing_support::CreateDisplaySizedDevice(d3d, &window, PRESENTFLAG_LOCKABLE_BACKBUFFER);
  ASSERT_NE(nullptr, device);
  swapChain = testing_support::CreateViewSwapChain(device, &window);
  ASSERT_NE(nullptr, swapChain);
}

void RenderFixture::TearDown() {
  // Only a failed test that presented at least once is saved, since ImageWidth stays 0 until the
  // first PresentImage.
  if (HasFailure() && window.ImageWidth()) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".png";
    // Replaces '/' so a test name containing one names a file rather than a subfolder.
    for (char& c : name)
      if (c == '/') c = '_';
    SavePng(std::string(TEST_OUTPUT_DIR) + "/" + name, window.ImageWidth(), window.ImageHeight(),
            window.Pixels().data());
  }
  // Each pointer is checked because SetUp may have stopped early and a test may release one itself
  // and null it; children go before the device, the device before d3d.
  if (swapChain) swapChain->Release();
  if (device) device->Release();
  if (d3d) d3d->Release();
}

bool RenderFixture::Near(uint32_t a, uint32_t b, int tolerance) {
  // Compares blue, green and red only, ignoring alpha; with tolerance 3, 0x102030 and 0x102133
  // differ by 0x30 to 0x33, 0x20 to 0x21 and 0x10 to 0x10, that is 3, 1 and 0, so they count as
  // near.
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

void RenderFixture::ExpectPixel(int x, int y, uint32_t expected, int tolerance) {
  uint32_t actual = window.Pixel(x, y) & 0xFFFFFF;
  bool ok = Near(actual, expected, tolerance);
  EXPECT_TRUE(ok) << "pixel (" << x << ", " << y << ") is " << std::hex << actual << ", expected " << expected;
}

void RenderFixture::DrawScreenQuad(int x0, int y0, int x1, int y1, float z, Color colour) {
  // The half-pixel shift puts the edges on pixel boundaries: x0 = 0, x1 = 16 spans -0.5 to 15.5
  // and covers pixel centres 0 to 15 exactly; top-left, top-right, bottom-left, bottom-right in a
  // strip make two triangles.
  ScreenVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, colour},
                       {x1 - 0.5f, y0 - 0.5f, z, 1, colour},
                       {x0 - 0.5f, y1 - 0.5f, z, 1, colour},
                       {x1 - 0.5f, y1 - 0.5f, z, 1, colour}};
  device->SetVertexShader(kFvfScreen);
  EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof v[0]));
}

void RenderFixture::DrawTexturedQuad(int x0, int y0, int x1, int y1) {
  ScreenTexVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                          {x1 - 0.5f, y0 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                          {x0 - 0.5f, y1 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                          {x1 - 0.5f, y1 - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
  device->SetVertexShader(kFvfScreenTex1);
  EXPECT_EQ(OK, device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof v[0]));
}

Texture* RenderFixture::MakeTextureFrom(uint32_t format, uint32_t width, uint32_t height,
                                        const std::vector<uint32_t>& argb) {
  Texture* texture = nullptr;
  EXPECT_EQ(OK, device->CreateTexture(width, height, 1, 0, format, POOL_MANAGED, &texture));
  if (!texture) return nullptr;
  LockedRect locked{};
  EXPECT_EQ(OK, texture->LockRect(0, &locked, nullptr, 0));
  // Writes width * height converted texels back to back from pBits, so rows line up only when the
  // level's pitch is width times the format's size.
  gfx::pixel::FromArgb(format, argb.data(), width * height, static_cast<uint8_t*>(locked.pBits));
  EXPECT_EQ(OK, texture->UnlockRect(0));
  return texture;
}

Matrix RenderFixture::Identity() { return Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

bool SavePng(const std::string& path, uint32_t width, uint32_t height, const uint32_t* pixels) {
  gfxutil::Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(pixels, pixels + size_t(width) * height);
  return tools::WriteHostFile(path, tools::EncodePng(image, false));
}
