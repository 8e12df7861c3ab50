#include <gtest/gtest.h>

#include "compiler/MyBspCompiler.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/SwapChain.h"
#include "platform/gfxutil/MatrixMath.h"
#include "scene/LightObject.h"
#include "tests/compiler/CompileFixture.h"
#include "tools/ImageWriter.h"
#include "tests/support/TestDevice.h"

namespace {

// Draws the compiled map from `eye` looking at `at` into a 320 x 240 view and answers the
// presented pixels.
const scene_objects::Window& DrawPreview(gfx::Device* device, const gfx::Vector3& eye, const gfx::Vector3& at) {
  scene_objects::Window& window = scene_objects::SharedWindow();
  gfx::SwapChain* swapChain = testing_support::CreateViewSwapChain(device, &window);
  EXPECT_NE(nullptr, swapChain);
  if (!swapChain) return window;

  gfx::Matrix world, camera, projection;
  const gfx::Vector3 up = {0, 1, 0};
  gfxutil::MatrixIdentity(&world);
  gfxutil::MatrixLookAtLH(&camera, &eye, &at, &up);
  gfxutil::MatrixPerspectiveFovLH(&projection, 1.2f, 320.0f / 240.0f, 0.1f, 500.0f);
  device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF303080, 1.0f, 0);
  device->BeginScene();
  device->SetTransform(gfx::TS_WORLD, &world);
  device->SetTransform(gfx::TS_VIEW, &camera);
  device->SetTransform(gfx::TS_PROJECTION, &projection);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  theBspCompiler.Render(Vector3(eye.x, eye.y, eye.z));
  device->EndScene();
  swapChain->Present(nullptr, nullptr, nullptr, nullptr);
  swapChain->Release();
  return window;
}

uint32_t Brightness(uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF); }

}  // namespace

using Preview = CompileFixture;

TEST_F(Preview, TwoRoomsFromInsideTheLitRoom) {
  SceneBuilder rooms;
  rooms.AddRoomWithDoors({0, 0, 0}, {10, 10, 10}, {{0, 1, {0, 3, 0}, {0, 7, 6}}});
  rooms.AddRoomWithDoors({10, 0, 0}, {20, 10, 10}, {{0, 0, {0, 3, 0}, {0, 7, 6}}});
  AddBrush(rooms);
  AddLight(Vector3(5, 8, 5), LightObject::kOmni, 0xFFFFFFFF);
  theBspCompiler.Compile();
  ASSERT_EQ(theBspCompiler.leafCount, 2);

  const scene_objects::Window& window = DrawPreview(device_, {1, 5, 5}, {20, 4, 5});
  ASSERT_EQ(window.pixels.size(), size_t(320 * 240));
  gfxutil::Image image;
  image.width = 320;
  image.height = 240;
  image.pixels = window.pixels;
  tools::WriteHostFile(std::string(TEST_OUTPUT_DIR) + "/TwoRoomPreview.png", tools::EncodePng(image, false));

  // No background shows: the rooms fill the view. Room A's walls, lit by its light, are
  // brighter than the far wall of room B, which no light sees.
  for (uint32_t pixel : window.pixels) ASSERT_NE(pixel & 0xFFFFFF, 0x303080u);
  EXPECT_GT(Brightness(window.pixels[120 * 320 + 10]), Brightness(window.pixels[130 * 320 + 160]));
}
