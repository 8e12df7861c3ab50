#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "geometry/Services.h"
#include "platform/gfx/Device.h"
#include "platform/gfxutil/MatrixMath.h"
#include "platform/sys/Paths.h"
#include "scene/CSGObject.h"
#include "tests/gfx/RenderFixture.h"
#include "tests/support/TestDevice.h"

namespace {

// Draws the wedge brush of the sample data in a 256 x 256 view, in the three visible render
// modes, and keeps each picture as a PNG in the test output folder.
class BrushRender : public RenderFixture, public Services {
 protected:
  static constexpr int kSize = 256;
  static constexpr gfx::Color kBackground = 0xFF204060;

  void SetUp() override {
    RenderFixture::SetUp();
    bigChain = testing_support::CreateViewSwapChain(device, &big);
    ASSERT_NE(nullptr, bigChain);
    Services::Install(this);

    const std::string path = "c:\\Pelloq\\Dravik\\models\\wedge.j";
    const std::filesystem::path host = sys::HostPath(path);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(std::string(PROJECT_ASSETS_DIR) + "/c/Pelloq/Dravik/models/wedge.j", host,
                               std::filesystem::copy_options::overwrite_existing);
    brush.LoadBrush(path.c_str());
    ASSERT_GT(brush.PolygonCount(), 3);
    brush.SetPosition(Vector3(0, 0, 0), false);
    brush.SetConstructed(true);
  }
  void TearDown() override {
    Services::Install(nullptr);
    if (bigChain) bigChain->Release();
    RenderFixture::TearDown();
  }
  gfx::Device* GetDevice() override { return device; }

  // Draws the brush in a mode from a corner above it and saves the picture.
  void Draw(int mode, const char* name) {
    brush.SetRenderMode(mode);
    const float r = static_cast<float>(brush.GetSphere()->GetRadius());
    gfx::Vector3 eye{-1.6f * r, 1.4f * r, -2.2f * r}, at{0, 0, 0}, up{0, 1, 0};
    gfx::Matrix world, view, projection;
    gfxutil::MatrixIdentity(&world);
    gfxutil::MatrixLookAtLH(&view, &eye, &at, &up);
    gfxutil::MatrixPerspectiveFovLH(&projection, 0.8f, 1.0f, 0.1f * r, 10 * r);
    ASSERT_EQ(gfx::OK, device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, kBackground, 1.0f, 0));
    ASSERT_EQ(gfx::OK, device->BeginScene());
    device->SetTransform(gfx::TS_WORLD, &world);
    device->SetTransform(gfx::TS_VIEW, &view);
    device->SetTransform(gfx::TS_PROJECTION, &projection);
    device->SetRenderState(gfx::RS_LIGHTING, 0);
    brush.Render(nullptr, nullptr);
    ASSERT_EQ(gfx::OK, device->EndScene());
    ASSERT_EQ(gfx::OK, bigChain->Present(nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(big.ImageWidth(), static_cast<uint32_t>(kSize));
    SavePng(std::string(TEST_OUTPUT_DIR) + "/brush-" + name + ".png", kSize, kSize, big.Pixels().data());
  }
  // Pixels that differ from the background.
  int Covered() const {
    int covered = 0;
    for (uint32_t p : big.Pixels()) covered += !Near(p & 0xFFFFFF, kBackground & 0xFFFFFF, 2);
    return covered;
  }

  CapturedWindow big{kSize, kSize};
  gfx::SwapChain* bigChain = nullptr;
  CSGObject brush;
};

TEST_F(BrushRender, SolidWireFrameAndTransparent) {
  Draw(CSGObject::kSolid, "solid");
  const int solid = Covered();
  const uint32_t centre = big.Pixel(kSize / 2, kSize / 2) & 0xFFFFFF;
  Draw(CSGObject::kWireFrame, "wireframe");
  const int wire = Covered();
  Draw(CSGObject::kTransparent, "transparent");
  const int transparent = Covered();
  const uint32_t blended = big.Pixel(kSize / 2, kSize / 2) & 0xFFFFFF;
  EXPECT_GT(solid, kSize * kSize / 10);  // the wedge fills a good part of the view
  EXPECT_LT(wire, solid / 3);            // only its edges
  EXPECT_GT(wire, 200);
  EXPECT_EQ(transparent, solid);         // the same outline, seen through
  EXPECT_FALSE(Near(blended, centre, 8));
  EXPECT_FALSE(Near(blended, kBackground & 0xFFFFFF, 8));
  Draw(CSGObject::kHidden, "hidden");
  EXPECT_EQ(Covered(), 0);
}

TEST_F(BrushRender, AHiddenPolygonLeavesTheOthersInWireFrame) {
  Draw(CSGObject::kWireFrame, "wireframe");
  const int wire = Covered();
  brush.Brush().worldPolygons[0].textureId = -1;  // hidden, drawn as wire frame first
  Draw(CSGObject::kWireFrame, "wireframe-hidden-first");
  EXPECT_LT(Covered(), wire + wire / 2);
}

}  // namespace
