#include <gtest/gtest.h>

#include "compiler/MyBspCompiler.h"
#include "scene/LightObject.h"
#include "tests/compiler/CompileFixture.h"
#include "tools/ImageWriter.h"

namespace {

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

  const scene_objects::Window& window =
      scene_objects::DrawView(device_, {1, 5, 5}, {20, 4, 5}, [] { theBspCompiler.Render(Vector3(1, 5, 5)); });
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
