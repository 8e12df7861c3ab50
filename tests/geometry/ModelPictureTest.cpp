#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "geometry/Model.h"
#include "geometry/TextureFont.h"
#include "geometry/TextureManager.h"
#include "platform/gfxutil/MatrixMath.h"
#include "platform/sys/Paths.h"
#include "tests/geometry/GeometryDevice.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

namespace fs = std::filesystem;

// The sample data copied into the test's drives root.
void CopySampleData() {
  const fs::path drives = sys::DrivesRoot();
  fs::copy(fs::path(PROJECT_ASSETS_DIR), drives, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// A sample model drawn through the texture table with the font's text over it, saved as a
// picture to look at; the checks are coarse: the model covers the middle, the text is white.
TEST(ModelPictureTest, SampleModelWithTextOverIt) {
  testing_support::MessageBoxRecorder boxes;
  CopySampleData();
  GeometryDevice device(256, 256);
  ASSERT_NE(nullptr, device.get());
  TextureManager textures;
  textures.SetDevice(device.get());
  textures.ScanFolder();
  Model bulb, cube;
  bulb.Load(device.get(), "c:\\Pelloq\\Dravik\\models\\lightbulb.j");
  cube.Load(device.get(), "c:\\Pelloq\\Dravik\\models\\cube.j");
  ASSERT_TRUE(bulb.loaded);
  ASSERT_TRUE(cube.loaded);
  // The gizmo's cones, drawn flat at the axis ends of a view turned a little about y and x.
  Model cones[3];
  const char* coneFiles[3] = {"redcone.j", "greencone.j", "bluecone.j"};
  for (int i = 0; i < 3; ++i) {
    cones[i].Load(device.get(), (std::string("c:\\Pelloq\\Dravik\\models\\") + coneFiles[i]).c_str());
    ASSERT_TRUE(cones[i].loaded) << coneFiles[i];
  }
  TextureFont font("Arial", 12, TextureFont::kBold);
  ASSERT_EQ(gfx::OK, font.BuildGlyphTexture(device.get()));
  font.CreateBuffers();

  gfx::Matrix view, projection, world;
  const gfx::Vector3 eye{6, 8, -22}, at{0, 1, 0}, up{0, 1, 0};
  gfxutil::MatrixLookAtLH(&view, &eye, &at, &up);
  gfxutil::MatrixPerspectiveFovLH(&projection, 0.9f, 1.0f, 1.0f, 200.0f);
  device->SetTransform(gfx::TS_VIEW, &view);
  device->SetTransform(gfx::TS_PROJECTION, &projection);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetRenderState(gfx::RS_ZENABLE, gfx::ZB_TRUE);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);

  device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
  device->BeginScene();
  const gfx::Matrix identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  device->SetTransform(gfx::TS_WORLD, &identity);
  bulb.Render(device.get());
  world = {{{0.4f, 0, 0, 0}, {0, 0.4f, 0, 0}, {0, 0, 0.4f, 0}, {-9, -3, 4, 1}}};
  device->SetTransform(gfx::TS_WORLD, &world);
  cube.Render(device.get());
  gfx::Matrix turnY, turnX, turned, flip, gizmo;
  gfxutil::MatrixRotationY(&turnY, 0.5f);
  gfxutil::MatrixRotationX(&turnX, 0.4f);
  gfxutil::MatrixMultiply(&turned, &turnY, &turnX);
  gfxutil::MatrixRotationX(&flip, 3.14f);
  gfxutil::MatrixMultiply(&gizmo, &turned, &flip);
  device->SetRenderState(gfx::RS_ZENABLE, gfx::ZB_FALSE);
  for (int i = 0; i < 3; ++i) {
    cones[i].BuildBillboard(device.get(), gizmo, 170 + 30 * i, 50);
    cones[i].Render(device.get());
  }
  font.DrawText(8, 8, 0xFFFFFFFF, "lightbulb.j", 0);
  font.DrawText(8, 230, 0xFFFFFF00, "cube.j, 0.4", 0);
  device->EndScene();
  device.Present();

  EXPECT_TRUE(device.SavePng(std::string(TEST_OUTPUT_DIR) + "/model-and-text.png"));
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_NE(0xFF203040u, device.Pixel(128, 120));  // the bulb covers the middle
  EXPECT_EQ(0xFF203040u, device.Pixel(250, 5));    // a corner stays background
  int white = 0;
  for (int y = 8; y < 26; ++y) {
    for (int x = 8; x < 100; ++x) white += (device.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
  }
  EXPECT_GT(white, 30);
}

}  // namespace
