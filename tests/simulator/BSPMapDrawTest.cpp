/*
 * Checks how a loaded BSP map draws through the simulated graphics device. Each test builds a map
 * file in memory with MapBytes, loads it through the fixture, renders a 320 by 240 view, and
 * checks pixel colours and the number of primitives drawn. OneLeaf and Quad give a single
 * self-seeing leaf and camera-facing quads, and LightmapFile writes the light-map file that the
 * texture manager reads. Further tests cover reading that file, rebinding textures after a leaf's
 * objects, the route ribbon, model objects, and translating texture ids by name. The draw fixture
 * skips its tests when the world has no device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/Texture.h"
#include "simulator/BSPMap.h"
#include "tests/compiler/SceneObjects.h"
#include "tests/simulator/MapBytes.h"
#include "tests/simulator/ObjectRecords.h"
#include "tests/simulator/SimWorldFixture.h"
#include "tests/support/TestDrives.h"
#include "tests/support/TestTextures.h"

namespace {

// Pixels that no primitive covers are expected to keep this value, so corner pixels are compared
// against it.
constexpr uint32_t kBackground = 0xFF303080;

// One leaf over everything above y = -100, seeing itself.
void OneLeaf(MapBytes& map, int32_t faceCount) {
  map.Plane({0, -100, 0}, {0, 1, 0});
  // The first argument marks the front child as a leaf index. Front goes to leaf 0 and back (-1)
  // is solid.
  map.Node(1, 0, 0, -1);
  map.Leaf(0, faceCount, 0);
  // Bit 0 of the row at offset 0 is set, so leaf 0 sees leaf 0.
  map.pvs = {0x01};
}

// A quad facing the camera at z = 0 over x0..x1, y -5..5.
void Quad(MapBytes& map, float x0, float x1, uint16_t texture = 0, uint16_t lightmap = 65535) {
  map.Face({{x0, -5, 0}, {x0, 5, 0}, {x1, 5, 0}, {x1, -5, 0}}, {0, 1, 2, 0, 2, 3}, texture, lightmap);
}

// A light-map file of `count` records whose texels are all `texel`; `head` is written as
// each record's width and height.
std::string LightmapFile(int count, uint32_t texel, uint16_t head = 16) {
  // The record count is stored little-endian in the first two bytes.
  std::string bytes(2, '\0');
  bytes[0] = char(count & 0xFF);
  bytes[1] = char(count >> 8);
  for (int i = 0; i < count; ++i) {
    // Each record has a 6-byte head (its index, then `head` twice) followed by 256 four-byte
    // texels, which makes 1030 bytes per record.
    const uint16_t fields[3] = {uint16_t(i), head, head};
    bytes.append(reinterpret_cast<const char*>(fields), 6);
    for (int t = 0; t < 256; ++t) bytes.append(reinterpret_cast<const char*>(&texel), 4);
  }
  return bytes;
}

// Returns the second-lowest byte. For the greys used here every colour byte is equal, so this byte
// stands for brightness.
uint32_t Channel(uint32_t pixel) { return (pixel >> 8) & 0xFF; }

class BSPMapDrawTest : public SimWorldFixture {
 protected:
  BSPMapDrawTest() : SimWorldFixture(true) {}

  void SetUp() override {
    if (!world.GetDevice()) GTEST_SKIP() << "no device";
  }

  // The map drawn from `point` by a camera at (0, 0, -10) looking at the origin.
  const scene_objects::Window& Draw(const Vector3& point = Vector3(0, 0, -10)) {
    const scene_objects::Window& window = scene_objects::DrawView(world.GetDevice(), {0, 0, -10}, {0, 0, 0}, [&] {
      // Culling is turned off so a quad shows whichever way it winds. Resetting the count here
      // means only the map's own primitives are counted.
      world.GetDevice()->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
      world.ResetPrimitiveCount();
      // `point` is the position whose leaf chooses the visibility row, separate from the camera.
      map().Render(point);
    });
    EXPECT_EQ(window.pixels.size(), size_t(320 * 240));
    return window;
  }
};

}  // namespace

TEST_F(BSPMapDrawTest, AMapPastSixteenBitVertexAndIndexTotalsDrawsItsLastFace) {
  // 16,400 quads of 4 vertices and 6 indices give 65,600 vertices and 98,400 indices, both beyond
  // 16-bit range. The hidden quads at x 1000..1001 lie outside the view.
  constexpr int kHidden = 16400;  // 65,600 vertices and 98,400 indices before the last face
  MapBytes bytes;
  OneLeaf(bytes, kHidden + 1);
  for (int i = 0; i < kHidden; ++i) Quad(bytes, 1000, 1001);
  Quad(bytes, -5, 5);
  Load(bytes.File());
  ASSERT_EQ(map().Faces().back().baseVertex, 65600u);
  ASSERT_EQ(map().Faces().back().startIndex, 98400u);

  const scene_objects::Window& window = Draw();
  EXPECT_EQ(window.pixels[120 * 320 + 160], 0xFFFFFFFFu);
  EXPECT_EQ(window.pixels[10 * 320 + 10], kBackground);
  // Every face in the seen leaf is counted, off-screen ones included, at two triangles per quad.
  EXPECT_EQ(world.GetPrimitiveCount(), 2 * (kHidden + 1));
  EXPECT_TRUE(boxes.texts().empty());
}

// Two leaves, each seeing only itself: from inside the near one its quad alone is drawn; from
// a point in no empty leaf (outside the map, in its solid) every leaf is.
TEST_F(BSPMapDrawTest, FromAPointInNoEmptyLeafEveryLeafIsDrawn) {
  MapBytes bytes;
  // Front of z = 5 (normal -z) is z < 5, which is leaf 0; behind it lies node 1. Node 1 has z < 50
  // in leaf 1 and solid beyond.
  bytes.Plane({0, 0, 5}, {0, 0, -1});
  bytes.Plane({0, 0, 50}, {0, 0, -1});
  bytes.Node(1, 0, 0, 1);
  bytes.Node(1, 1, 1, -1);
  bytes.Leaf(0, 1, 0);
  bytes.Leaf(1, 2, 1);
  // Leaf 0 reads the row at offset 0 (sees leaf 0 only) and leaf 1 reads offset 1 (sees leaf 1
  // only).
  bytes.pvs = {0x01, 0x02};
  Quad(bytes, -5, -1);
  Quad(bytes, 1, 5);
  Load(bytes.File());
  ASSERT_EQ(map().FindLeaf(Vector3(0, 0, 0)), 0);
  ASSERT_TRUE(map().IsPointInSolid(Vector3(0, 0, 100)));
  struct Case {
    Vector3 point;
    std::vector<int32_t> leaves;
    bool rightQuad;
  };
  const Case cases[] = {{Vector3(0, 0, 0), {0}, false}, {Vector3(0, 0, 100), {0, 1}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.z);
    EXPECT_EQ(map().LeavesSeenFrom(c.point), c.leaves);
    const scene_objects::Window& window = Draw(c.point);
    EXPECT_EQ(world.GetPrimitiveCount(), 2 * int(c.leaves.size()));
    // Column 130 falls on the left quad (x -5..-1) and column 190 on the right quad (x 1..5).
    EXPECT_EQ(window.pixels[120 * 320 + 130], 0xFFFFFFFFu);
    EXPECT_EQ(window.pixels[120 * 320 + 190] == 0xFFFFFFFFu, c.rightQuad);
  }
  EXPECT_TRUE(boxes.texts().empty());
}

// A face is drawn with its texture alone unless the light map it names is held: 65535 names
// none, and an index past the file's light maps names one that is not there.
TEST_F(BSPMapDrawTest, AFaceWithoutALightMapKeepsItsTexturesBrightness) {
  testing_support::WriteTexture("grey.bmp", 0xFF808080);
  // The file holds exactly one light map, index 0, with every texel at 0x40 brightness.
  testing_support::WriteBytes("c:\\Pelloq\\Dravik\\textures\\LMTextures.tex", LightmapFile(1, 0xFF404040));
  const struct {
    uint16_t lightmap;
    uint32_t brightness;
  } cases[] = {{0, 0x40}, {65535, 0x80}, {1, 0x80}, {99, 0x80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lightmap);
    MapBytes bytes;
    OneLeaf(bytes, 2);
    Quad(bytes, -5, 0, 1);  // no light map
    Quad(bytes, 0, 5, 1, c.lightmap);
    bytes.textureNames = {"grey.bmp"};
    Load(bytes.File());
    // Confirms the file gave one light map, so indices 1 and 99 really point past it.
    ASSERT_EQ(world.GetTextures().GetLightmapCount(), 1);

    const scene_objects::Window& window = Draw();
    EXPECT_NEAR(int(Channel(window.pixels[120 * 320 + 120])), 0x80, 3);
    EXPECT_NEAR(int(Channel(window.pixels[120 * 320 + 200])), int(c.brightness), 3);
  }
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(BSPMapDrawTest, LightMapsAreReadUpToTheFirstIncompleteRecordThroughTheLockedPitch) {
  const std::string path = "c:\\Pelloq\\Dravik\\textures\\LMTextures.tex";
  SimTextureManager& textures = world.GetTextures();
  struct Case {
    const char* what;
    std::string file;
    int lightmaps;
    bool message;
  } cases[] = {
      {"whole records, heads not consulted", LightmapFile(2, 0xFF102030, 8), 2, false},
      {"a count beyond the records", LightmapFile(3, 0xFF102030).substr(0, 2 + 2 * 1030 + 500), 2, true},
      {"past the hundredth record", LightmapFile(101, 0xFF102030), 100, false},
      {"too short for its count", std::string(1, '\0'), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::WriteBytes(path, c.file);
    boxes.clear();
    textures.LoadLightmaps();
    EXPECT_EQ(textures.GetLightmapCount(), c.lightmaps);
    EXPECT_EQ(boxes.texts().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(boxes.texts()[0], "Can't load light map textures");
    }
    if (c.lightmaps == 0) continue;
    gfx::LockedRect locked;
    gfx::Texture* texture = textures.GetLightmapTexture(c.lightmaps - 1);
    ASSERT_TRUE(texture && gfx::Succeeded(texture->LockRect(0, &locked, nullptr, gfx::LOCK_NOSYSLOCK)));
    for (int row = 0; row < 16; ++row) {
      uint32_t last;
      // Byte 60 is texel 15, the last in a row of 16. Stepping by the locked Pitch rather than 64
      // checks that rows were written at the texture's own pitch. The mask ignores alpha.
      std::memcpy(&last, static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch + 60, 4);
      EXPECT_EQ(last & 0xFFFFFF, 0x102030u);
    }
    texture->UnlockRect(0);
  }
}

TEST_F(BSPMapDrawTest, AFaceAfterALeafsObjectsBindsItsTextureAgain) {
  testing_support::WriteTexture("red.bmp", 0xFFFF0000);
  MapBytes bytes;
  // Front of x = 0 (normal -x) is leaf 0. Behind it, node 1 puts y > -100 in leaf 1 and the rest
  // in solid.
  bytes.Plane({0, 0, 0}, {-1, 0, 0});
  bytes.Plane({0, -100, 0}, {0, 1, 0});
  bytes.Node(1, 0, 0, 1);
  bytes.Node(1, 1, 1, -1);
  bytes.Leaf(0, 1, 0);
  bytes.Leaf(1, 2, 0);
  // Both leaves read the row at offset 0, whose two bits let each see both leaves.
  bytes.pvs = {0x03};
  Quad(bytes, -5, 0, 1);
  Quad(bytes, 0, 5, 1);
  bytes.textureNames = {"red.bmp"};
  // An object of leaf 0, far out of sight, drawn between the two faces.
  ObjectRecords::WriteModel(bytes.objects, ObjectRecords::BoxModel({-500, 0, 0}, {-499, 1, 1}));
  Load(bytes.File());
  ASSERT_EQ(map().Leaves()[0].objects.size(), 1u);

  const scene_objects::Window& window = Draw();
  // If drawing leaf 0's object leaves another texture bound, the second quad at column 200 would
  // not come out red.
  EXPECT_EQ(window.pixels[120 * 320 + 120] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(window.pixels[120 * 320 + 200] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(BSPMapDrawTest, TheRouteDrawsABlackRibbonEightUnitsWideAlongItsWaypoints) {
  MapBytes bytes;
  OneLeaf(bytes, 0);
  ObjectRecords::WriteWayPoint(bytes.objects, 0, {-20, 0, 0}, "");
  ObjectRecords::WriteWayPoint(bytes.objects, 1, {20, 0, 0}, "");
  Load(bytes.File());
  Route& route = world.GetRobot().GetRoute();
  route.BuildRibbon();
  gfx::Device* device = world.GetDevice();
  // The camera at (0, 30, -1) looks down onto the ribbon lying along the x axis at y = 0.
  const scene_objects::Window& window = scene_objects::DrawView(device, {0, 30, -1}, {0, 0, 0}, [&] {
    // The stages as the robot's body leaves them before its route.
    device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    device->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
    device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
    world.ResetPrimitiveCount();
    route.Render();
  });
  ASSERT_EQ(window.pixels.size(), size_t(320 * 240));
  EXPECT_EQ(window.pixels[120 * 320 + 160], 0xFF000000u);
  EXPECT_EQ(window.pixels[20 * 320 + 160], kBackground);  // 4 units off the route is past its edge
  // One ribbon segment between two waypoints is drawn as two triangles.
  EXPECT_EQ(world.GetPrimitiveCount(), 2);
}

TEST_F(BSPMapDrawTest, AModelObjectDrawsItsMeshInItsVertexColours) {
  MapBytes bytes;
  OneLeaf(bytes, 0);
  // The box spans x and y from -2 to 2 and z from -1 to 1, covering the centre pixel but not the
  // corner at (20, 20).
  ObjectRecords::WriteModel(bytes.objects, ObjectRecords::BoxModel({-2, -2, -1}, {2, 2, 1}));
  Load(bytes.File());
  ASSERT_EQ(map().GetObjectCount(), 1);
  ASSERT_TRUE(map().GetObject(0)->HasBuffers());
  const scene_objects::Window& window = Draw();
  EXPECT_NEAR(int(Channel(window.pixels[120 * 320 + 160])), 0x80, 2);
  EXPECT_EQ(window.pixels[20 * 320 + 20], kBackground);
  // The box has 6 sides of 2 triangles each, which gives 12.
  EXPECT_EQ(world.GetPrimitiveCount(), 12);
}

using TextureSectionTest = SimWorldFixture;

TEST_F(TextureSectionTest, TheMapsTextureIdsAreTranslatedByName) {
  testing_support::WriteTexture("blue.bmp", 0xFF0000FF);
  testing_support::WriteTexture("red.bmp", 0xFFFF0000);
  MapBytes bytes;
  OneLeaf(bytes, 3);
  Quad(bytes, -5, 0, 1);
  Quad(bytes, 0, 5, 2);
  Quad(bytes, 5, 6, 7);
  // The editor had red first; this table scans blue first.
  bytes.textureNames = {"red.bmp", "blue.bmp"};
  Load(bytes.File());
  ASSERT_EQ(world.GetTextures().GetTextureCount(), 3);
  EXPECT_EQ(map().Faces()[0].texture, world.GetTextures().FindByName("red.bmp"));
  EXPECT_EQ(map().Faces()[1].texture, world.GetTextures().FindByName("blue.bmp"));
  // An id past the names gives texture 0.
  EXPECT_EQ(map().Faces()[2].texture, 0);
  EXPECT_TRUE(boxes.texts().empty());
}
