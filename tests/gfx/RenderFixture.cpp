#include "tests/gfx/RenderFixture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

using namespace gfx;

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
  PresentParameters pp{};
  pp.BackBufferWidth = mode.Width;
  pp.BackBufferHeight = mode.Height;
  pp.BackBufferFormat = FMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = SWAPEFFECT_DISCARD;
  pp.Windowed = true;
  pp.EnableAutoDepthStencil = true;
  pp.AutoDepthStencilFormat = FMT_D16;
  pp.Flags = PRESENTFLAG_LOCKABLE_BACKBUFFER;
  ASSERT_EQ(OK, d3d->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, &window, CREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                  &device));
  PresentParameters view{};
  view.BackBufferFormat = mode.Format;
  view.BackBufferCount = 1;
  view.SwapEffect = SWAPEFFECT_DISCARD;
  view.DeviceWindow = &window;
  view.Windowed = true;
  ASSERT_EQ(OK, device->CreateAdditionalSwapChain(&view, &swapChain));
  Surface* backBuffer = nullptr;
  Surface* depth = nullptr;
  ASSERT_EQ(OK, swapChain->GetBackBuffer(0, BACKBUFFER_TYPE_MONO, &backBuffer));
  ASSERT_EQ(OK, device->GetDepthStencilSurface(&depth));
  ASSERT_EQ(OK, device->SetRenderTarget(backBuffer, depth));
  backBuffer->Release();
  depth->Release();
}

void RenderFixture::TearDown() {
  if (failed_ && window.ImageWidth()) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".png";
    for (char& c : name)
      if (c == '/') c = '_';
    SavePng(std::string(TEST_OUTPUT_DIR) + "/" + name, window.ImageWidth(), window.ImageHeight(),
            window.Pixels().data());
  }
  if (swapChain) swapChain->Release();
  if (device) device->Release();
  if (d3d) d3d->Release();
}

bool RenderFixture::Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

void RenderFixture::ExpectPixel(int x, int y, uint32_t expected, int tolerance) {
  uint32_t actual = window.Pixel(x, y) & 0xFFFFFF;
  bool ok = Near(actual, expected, tolerance);
  if (!ok) failed_ = true;
  EXPECT_TRUE(ok) << "pixel (" << x << ", " << y << ") is " << std::hex << actual << ", expected " << expected;
}

Matrix RenderFixture::Identity() { return Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

bool SavePng(const std::string& path, uint32_t width, uint32_t height, const uint32_t* pixels) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(width * 3);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t p = pixels[size_t(y) * width + x];
      row[3 * x] = (p >> 16) & 0xFF, row[3 * x + 1] = (p >> 8) & 0xFF, row[3 * x + 2] = p & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return true;
}
