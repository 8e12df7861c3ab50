#include <gtest/gtest.h>

#include "compiler/MyBspCompiler.h"
#include "platform/gfx/Texture.h"
#include "scene/LightObject.h"
#include "tests/compiler/CompileFixture.h"
#include "tests/support/TestDrives.h"
#include "tests/support/TestTextures.h"
#include "tools/ImageWriter.h"

namespace {

uint32_t Brightness(uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF); }

// Every texel of every light map the table holds set to one colour.
void FillLightmaps(TextureManager& textures, uint32_t texel) {
  for (int index = 0; index < textures.GetLightmapCount(); ++index) {
    gfx::Texture* texture = textures.GetLightmapTexture(index);
    gfx::LockedRect locked;
    ASSERT_TRUE(texture && !gfx::Failed(texture->LockRect(0, &locked, nullptr, 0)));
    for (int row = 0; row < 16; ++row)
      std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch), 16, texel);
    texture->UnlockRect(0);
  }
}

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

// Two rooms apart, each seeing only itself. From inside one the preview draws its own leaf
// alone; from a point in no empty leaf (in front of the map, or in the solid between the
// rooms) it draws every leaf, so a camera outside the map sees both rooms' far walls.
TEST_F(Preview, FromOutsideTheMapEveryLeafIsDrawn) {
  SceneBuilder rooms;
  rooms.AddRoom({0, 0, 0}, {10, 10, 10});
  rooms.AddRoom({20, 0, 0}, {30, 10, 10});
  AddBrush(rooms);
  theBspCompiler.Compile();
  ASSERT_EQ(theBspCompiler.leafCount, 2);
  const int32_t a = theBspCompiler.LeafOfPoint(Vector3(5, 5, 5));
  ASSERT_GE(a, 0);
  EXPECT_EQ(theBspCompiler.LeavesSeenFrom(Vector3(5, 5, 5)), std::vector<int32_t>{a});
  const Vector3 outside(15, 5, -40), between(15, 5, 5);
  for (const Vector3& point : {outside, between}) {
    EXPECT_EQ(theBspCompiler.LeafOfPoint(point), -1);
    EXPECT_EQ(theBspCompiler.LeavesSeenFrom(point), (std::vector<int32_t>{0, 1}));
  }

  const scene_objects::Window& window =
      scene_objects::DrawView(device_, outside, {15, 5, 5}, [&] { theBspCompiler.Render(outside); });
  ASSERT_EQ(window.pixels.size(), size_t(320 * 240));
  EXPECT_NE(window.pixels[120 * 320 + 125] & 0xFFFFFF, 0x303080u);  // room A's far wall
  EXPECT_NE(window.pixels[120 * 320 + 195] & 0xFFFFFF, 0x303080u);  // room B's far wall
  EXPECT_EQ(window.pixels[120 * 320 + 160] & 0xFFFFFF, 0x303080u);  // the gap between them
}

// A face is drawn with its texture alone unless the light map it names is held: one that names
// none (past the hundred light maps) and one whose light map was released since are drawn at
// the texture's brightness; a held light map modulates the texture twice over.
TEST_F(Preview, AFaceWithoutALightMapHasItsTexturesBrightness) {
  testing_support::MakeFolder("c:\\Pelloq\\Dravik\\textures");
  ASSERT_EQ(textures.AddTexture(testing_support::WriteTexture("grey.bmp", 0xFF808080).c_str()), 1);
  SceneBuilder room;
  room.AddRoom({0, 0, 0}, {10, 10, 10});
  AddBrush(room);
  const struct {
    const char* name;
    std::function<void()> change;
    int brightness;
  } cases[] = {
      {"light map held", [] {}, 0x20},
      {"no light map named",
       [] {
         for (BspFace& face : theBspCompiler.faces) face.lightmap = BspMapFormat::kNoLightmap;
       },
       0x80},
      {"light map released", [this] { textures.ReleaseLightmaps(); }, 0x80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    theBspCompiler.Compile();
    ASSERT_TRUE(theBspCompiler.lightmapsReady);
    FillLightmaps(textures, 0xFF202020);
    c.change();
    const scene_objects::Window& window =
        scene_objects::DrawView(device_, {5, 5, 1}, {5, 5, 10}, [] { theBspCompiler.Render(Vector3(5, 5, 1)); });
    ASSERT_EQ(window.pixels.size(), size_t(320 * 240));
    EXPECT_NEAR(int(window.pixels[120 * 320 + 160] >> 8 & 0xFF), c.brightness, 3);
  }
}
