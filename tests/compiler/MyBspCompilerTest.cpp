/*
 * Drives whole compiles of editor scenes through MyBspCompiler and the global theBspCompiler. Each
 * test adds brushes, lights and models to the octree through the fixture, compiles, and checks
 * tree counts, line-of-sight answers, per-leaf object lists, light maps read back through texture
 * locks, and exported bytes. ReadBackExport parses an export section by section against the
 * compiler's arrays. Message boxes go to the fixture's recorder, so errors show up as recorded
 * texts, and deletions, scene resets and repeated compiles check that the compiled tables drop
 * destroyed objects.
 */
#include "compiler/MyBspCompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "compiler/LightMapGenerator.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/Texture.h"
#include "scene/BaseObject.h"
#include "scene/CSGObject.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "geometry/RecordWriter.h"
#include "tests/compiler/CompileFixture.h"

namespace {

// Inside the folder the fixture creates, so exports to this path can succeed.
constexpr const char* kMapPath = "c:\\Pelloq\\Dravik\\BSPMap.bsp";

// One closed room 10 units on a side; compiled, it gives one leaf and six faces.
SceneBuilder CubeRoom() {
  SceneBuilder scene;
  scene.AddRoom({0, 0, 0}, {10, 10, 10});
  return scene;
}

// Two rooms side by side, joined by a doorway in the wall x = 10.
SceneBuilder TwoRooms() {
  SceneBuilder scene;
  scene.AddRoomWithDoors({0, 0, 0}, {10, 10, 10}, {{0, 1, {0, 4, 0}, {0, 6, 4}}});
  scene.AddRoomWithDoors({10, 0, 0}, {20, 10, 10}, {{0, 0, {0, 4, 0}, {0, 6, 4}}});
  return scene;
}

// Reads a host file in binary; a file that cannot be opened gives an empty string, because nothing
// is inserted into the stream.
std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

using CompileDriver = CompileFixture;

TEST_F(CompileDriver, LineOfSightIsClearBeforeAnyCompile) {
  MyBspCompiler compiler;
  // A fresh compiler has no tree, and without one every line counts as visible.
  EXPECT_TRUE(compiler.IsVisible(Vector3(0, 0, 0), Vector3(500, 0, 0)));
}

TEST_F(CompileDriver, NothingToCompileKeepsNoTree) {
  AddBrush(CubeRoom(), false);  // a tool brush, never compiled
  MyBspCompiler compiler;
  compiler.Compile();
  // compiled is set even when the compile finds nothing, while HasTree stays false.
  EXPECT_EQ(compiler.compiled, 1);
  EXPECT_FALSE(compiler.HasTree());
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_NE(boxes.texts()[0].find("nothing to compile"), std::string::npos);
  // Without a tree a line is visible, no point has a leaf (-1), and drawing must still return
  // without fault.
  EXPECT_TRUE(compiler.IsVisible(Vector3(5, 5, 5), Vector3(50, 5, 5)));
  EXPECT_EQ(compiler.LeafOfPoint(Vector3(5, 5, 5)), -1);
  compiler.DrawVisibleFrom(Vector3(5, 5, 5));

  boxes.clear();
  // The export refuses with exactly one new box and leaves no file.
  EXPECT_EQ(Export(compiler, kMapPath), "");
  EXPECT_EQ(boxes.texts().size(), 1u);
}

TEST_F(CompileDriver, ExportBeforeAnyCompileRefusesAndWritesNothing) {
  AddBrush(CubeRoom());
  MyBspCompiler compiler;
  // Exporting with no compile shows one box that mentions compiling, and writes no file.
  EXPECT_EQ(Export(compiler, kMapPath), "");
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_NE(boxes.texts()[0].find("compile"), std::string::npos);
}

TEST_F(CompileDriver, CubeRoomExportMatchesTheGoldenFile) {
  AddBrush(CubeRoom());
  theBspCompiler.Compile();
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_EQ(theBspCompiler.leafCount, 1);
  // With a device, the compile finishes its light maps and sets lightmapsReady.
  EXPECT_EQ(theBspCompiler.lightmapsReady, 1);
  const std::string first = Export(theBspCompiler, kMapPath);
  // Compiling again and exporting again give the same bytes.
  theBspCompiler.Compile();
  const std::string second = Export(theBspCompiler, kMapPath);
  EXPECT_EQ(first, second);
  // Node count 6, then the object block 02 00 02 00 and the texture section.
  ASSERT_GT(first.size(), 8u);
  // Only the leading 32-bit little-endian node count is checked by hand; the rest is compared
  // whole with the golden file.
  EXPECT_EQ(first.substr(0, 4), std::string("\x06\x00\x00\x00", 4));
  const std::string golden = ReadHostFile(std::string(PROJECT_ASSETS_DIR) + "/../tests/compiler/golden/CubeRoom.bsp");
  // Setting WRITE_GOLDEN rewrites the golden file from this export, but the comparison below still
  // uses the bytes read before the rewrite.
  if (std::getenv("WRITE_GOLDEN")) {
    std::ofstream(std::string(PROJECT_ASSETS_DIR) + "/../tests/compiler/golden/CubeRoom.bsp", std::ios::binary) << first;
  }
  EXPECT_EQ(first, golden);
}

namespace {

// Reads an exported map back in the order and widths of its sections, comparing each with
// the compiler's arrays, and answers the types of the object records.
std::vector<uint16_t> ReadBackExport(const MyBspCompiler& compiler, const std::string& file) {
  // The cursor advances even past the end, so every later field also fails the bounds check
  // instead of reading out of range; bytes are copied only when the whole field fits.
  size_t at = 0;
  auto take = [&](void* out, size_t size) {
    EXPECT_LE(at + size, file.size());
    if (at + size <= file.size()) std::memcpy(out, file.data() + at, size);
    at += size;
  };
  auto i32 = [&] { int32_t v = 0; take(&v, 4); return v; };
  auto u16 = [&] { uint16_t v = 0; take(&v, 2); return v; };
  // Compares raw bytes at the cursor with a compiler array, so the file must hold these arrays
  // exactly as they lie in memory.
  auto same = [&](const void* expected, size_t size) {
    EXPECT_TRUE(at + size <= file.size() && std::memcmp(file.data() + at, expected, size) == 0) << "at byte " << at;
    at += size;
  };
  // Nodes: a count of lastNode + 1, then for each node a one-byte leaf flag and three 32-bit
  // fields.
  EXPECT_EQ(i32(), compiler.lastNode + 1);
  for (int32_t i = 0; i <= compiler.lastNode; ++i) {
    const BspNode& node = compiler.nodes[size_t(i)];
    uint8_t frontIsLeaf = 0;
    take(&frontIsLeaf, 1);
    EXPECT_EQ(frontIsLeaf, node.frontIsLeaf);
    EXPECT_EQ(i32(), node.plane);
    EXPECT_EQ(i32(), node.front);
    EXPECT_EQ(i32(), node.back);
  }
  EXPECT_EQ(i32(), compiler.planeCount);
  // Planes are compared as one block of 24 bytes each.
  same(compiler.planes.data(), size_t(compiler.planeCount) * 24);
  EXPECT_EQ(i32(), compiler.leafCount);
  for (int32_t i = 0; i < compiler.leafCount; ++i) {
    const BspLeaf& leaf = compiler.leaves[size_t(i)];
    EXPECT_EQ(i32(), leaf.firstFace);
    EXPECT_EQ(i32(), leaf.endFace);
    EXPECT_EQ(i32(), leaf.pvsOffset);
    same(leaf.boxMin, 12);
    same(leaf.boxMax, 12);
  }
  EXPECT_EQ(i32(), compiler.faceCount);
  for (int32_t i = 0; i < compiler.faceCount; ++i) {
    const BspFace& face = compiler.faces[size_t(i)];
    EXPECT_EQ(u16(), face.vertexCount);
    same(face.vertices, 32u * face.vertexCount);
    // The index count must be 3 × (vertexCount − 2): a face of 4 vertices gives 6 indices.
    EXPECT_EQ(u16(), 3 * (face.vertexCount - 2));
    same(face.indices, 2u * face.indexCount);
    same(face.normal, 12);
    EXPECT_EQ(u16(), face.texture);
    EXPECT_EQ(u16(), face.lightmap);
  }
  EXPECT_EQ(i32(), compiler.pvsSize);
  same(compiler.pvs.data(), size_t(compiler.pvsSize));
  // The object block starts here; its total size, up to the file end, is bounded below.
  const size_t blockStart = at;
  // The object block opens with a 2 and closes at the next 2; the at < file.size() test stops the
  // loop on a file that never closes it.
  EXPECT_EQ(u16(), 2);
  std::vector<uint16_t> types;
  for (uint16_t type = u16(); type != 2 && at < file.size(); type = u16()) {
    types.push_back(type);
    uint32_t length = 0;
    take(&length, 4);
    EXPECT_GE(length, 6u);
    // A record's 32-bit length counts its own 2-byte type and 4-byte length, hence the skip of
    // length − 6.
    at += length - 6;
  }
  EXPECT_EQ(u16(), 5);  // the texture section runs to the end of the file
  uint32_t length = 0;
  take(&length, 4);
  // The texture section's length also counts from its type field, so it must end exactly at the
  // file end.
  EXPECT_EQ(at - 6 + length, file.size());
  // Objects and textures together must stay within 500,000 bytes.
  EXPECT_LE(file.size() - blockStart, 500000u);
  return types;
}

}  // namespace

TEST_F(CompileDriver, TwoRoomExportReadsBackSectionBySection) {
  AddBrush(TwoRooms());
  AddLight(Vector3(5, 8, 5), LightObject::kOmni, 0xFFFFFFFF);
  AddModel(Vector3(8, 1, 1), Vector3(12, 2, 2));
  theBspCompiler.Compile();
  // The doorway splits the scene into two leaves joined by one portal.
  ASSERT_EQ(theBspCompiler.leafCount, 2);
  ASSERT_EQ(theBspCompiler.portalCount, 1);
  const std::string file = Export(theBspCompiler, kMapPath);
  std::vector<uint16_t> types = ReadBackExport(theBspCompiler, file);
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<uint16_t>{1, 6}));  // the model and the light; no brush
  // Each room sees the other: both packed sets are 03 00 03.
  EXPECT_EQ(theBspCompiler.pvs, (std::vector<uint8_t>{3, 0, 3, 3, 0, 3}));
}

// With no texture table the map still carries every section: an empty texture section ends it.
TEST_F(CompileDriver, ExportWithoutATextureTableEndsWithAnEmptyTextureSection) {
  AddBrush(CubeRoom());
  theBspCompiler.Compile();
  // The global table is cleared for this one export and restored at once, so later steps find it
  // again.
  TextureManager* const table = theTextureManager;
  theTextureManager = nullptr;
  const std::string file = Export(theBspCompiler, kMapPath);
  theTextureManager = table;
  ReadBackExport(theBspCompiler, file);
  ASSERT_GT(file.size(), 10u);
  // The final ten bytes: type 5, a length of 10 that counts its own six header bytes, then four
  // more bytes.
  EXPECT_EQ(file.substr(file.size() - 10), std::string("\x05\x00\x0a\x00\x00\x00\x01\x00\x00\x00", 10));
}

TEST_F(CompileDriver, ObjectsSpanningLeavesAreListedInEachOnce) {
  AddBrush(TwoRooms());
  ModelObject* across = AddModel(Vector3(8, 1, 1), Vector3(12, 2, 2));
  ModelObject* inside = AddModel(Vector3(2, 1, 1), Vector3(3, 2, 2));
  theBspCompiler.Compile();
  ASSERT_EQ(theBspCompiler.leafCount, 2);
  EXPECT_EQ(theBspCompiler.objectCount, 2);
  const int a = theBspCompiler.LeafOfPoint(Vector3(5, 5, 5));
  const int b = theBspCompiler.LeafOfPoint(Vector3(15, 5, 5));
  // The model spanning x = 8..12 crosses the wall at x = 10 and is listed in both leaves; the
  // other lies only in the first.
  EXPECT_EQ(theBspCompiler.leaves[size_t(a)].objects.size(), 2u);
  // Leaf object lists hold indices into objects, the same value GetBspIndex reports.
  EXPECT_EQ(theBspCompiler.leaves[size_t(b)].objects, std::vector<int32_t>{across->GetBspIndex()});
  EXPECT_GE(inside->GetBspIndex(), 0);
}

TEST_F(CompileDriver, ObjectsWhollyInSolidSpaceAreInNoLeaf) {
  AddBrush(CubeRoom());
  ModelObject* buried = AddModel(Vector3(20, 1, 1), Vector3(21, 2, 2));
  theBspCompiler.Compile();
  // A model at x = 20..21 lies outside the room, in solid space, so it gets index −1 and is not
  // counted.
  EXPECT_EQ(buried->GetBspIndex(), -1);
  EXPECT_EQ(theBspCompiler.objectCount, 0);
}

TEST_F(CompileDriver, DestroyedObjectsLeaveTheCompiledTablesAtOnce) {
  AddBrush(CubeRoom());
  ModelObject* model = AddModel(Vector3(4, 4, 4), Vector3(6, 6, 6));
  ModelObject* kept = AddModel(Vector3(1, 1, 1), Vector3(2, 2, 2));
  AddLight(Vector3(5, 8, 5), LightObject::kOmni, 0xFFFFFFFF);
  theBspCompiler.Compile();
  // Both models and the light are listed in the room's single leaf.
  ASSERT_EQ(theBspCompiler.leaves[0].objects.size(), 3u);
  EXPECT_FALSE(theBspCompiler.IsVisible(Vector3(1, 5, 5), Vector3(9, 5, 5)));  // the model is in the way

  const int32_t gone = model->GetBspIndex();
  // Deleting an object clears its objects slot to nullptr and drops its index from every leaf list
  // at once, with no recompile; the other objects keep their slots.
  theOctTree.RemoveObject(model);
  delete model;
  EXPECT_EQ(theBspCompiler.objects[size_t(gone)], nullptr);
  EXPECT_EQ(std::count(theBspCompiler.leaves[0].objects.begin(), theBspCompiler.leaves[0].objects.end(), gone), 0);
  EXPECT_EQ(theBspCompiler.objects[size_t(kept->GetBspIndex())], kept);
  EXPECT_TRUE(theBspCompiler.IsVisible(Vector3(1, 5, 5), Vector3(9, 5, 5)));
  // Preview, key C and export walk the tables; the sanitizer build catches any stale pointer.
  theBspCompiler.Render(Vector3(5, 5, 5));
  theLightMapGenerator.Generate();
  // The export still writes a file after the deletion.
  EXPECT_NE(Export(theBspCompiler, kMapPath), "");

  // A scene reset (also the start of a load) destroys the rest.
  theOctTree.Reset();
  // The reset destroys the remaining objects: the leaf list empties and every slot becomes nullptr
  // while the compiled leaves remain.
  EXPECT_TRUE(theBspCompiler.leaves[0].objects.empty());
  EXPECT_EQ(std::count(theBspCompiler.objects.begin(), theBspCompiler.objects.end(), nullptr),
            long(theBspCompiler.objects.size()));
  theBspCompiler.Render(Vector3(5, 5, 5));
  theLightMapGenerator.Generate();
}

TEST_F(CompileDriver, EveryCompilerForgetsADestroyedObject) {
  AddBrush(CubeRoom());
  ModelObject* model = AddModel(Vector3(4, 4, 4), Vector3(6, 6, 6));
  theBspCompiler.Compile();
  MyBspCompiler other;
  // A second compiler of the same scene must forget the object too, not only the global one.
  other.Compile();
  theOctTree.RemoveObject(model);
  delete model;
  EXPECT_TRUE(theBspCompiler.leaves[0].objects.empty());
  EXPECT_TRUE(other.leaves[0].objects.empty());
}

TEST_F(CompileDriver, WallsAndModelsBlockTheLineOfSight) {
  AddBrush(TwoRooms());
  SceneBuilder far;
  far.AddRoom({40, 0, 0}, {50, 10, 10});
  // A separate room far off, with nothing but solid space between it and the others.
  AddBrush(far);
  // The model fills 4..6 on every axis inside the first room.
  AddModel(Vector3(4, 4, 4), Vector3(6, 6, 6));
  theBspCompiler.Compile();
  struct Case {
    Vector3 from, to;
    bool visible;
  } cases[] = {
      {{1, 5, 5}, {45, 5, 5}, false},  // a room beyond solid space
      {{1, 5, 5}, {5, 5, 10}, true},   // a point on the ceiling: the end is pulled back
      {{1, 5, 5}, {9, 5, 5}, false},   // the model stands between
      {{9, 5, 5}, {1, 5, 5}, false},
      {{1, 5, 5}, {3, 5, 5}, true},    // the model lies beyond the point
      {{7, 5, 5}, {9, 5, 5}, true},    // the model lies behind the start
      {{1, 1, 1}, {15, 1, 1}, true},   // through the doorway's wall plane into the next room
  };
  for (const Case& c : cases) {
    EXPECT_EQ(theBspCompiler.IsVisible(c.from, c.to), c.visible)
        << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.z;
  }
}

TEST_F(CompileDriver, LightsOfVisibleLeavesColourTheModels) {
  AddBrush(CubeRoom());
  AddLight(Vector3(5, 5, 5), LightObject::kAmbient, 0xFF204060);
  ModelObject* model = AddModel(Vector3(2, 1, 1), Vector3(3, 2, 2));
  theBspCompiler.Compile();
  // Every corner takes the ambient light but the far one, which the box itself hides.
  const std::vector<uint32_t>& colours = model->GetColours();
  ASSERT_EQ(colours.size(), 8u);
  // The ambient colour 0xFF204060 reaches seven corners; the hidden corner stays opaque black.
  EXPECT_EQ(std::count(colours.begin(), colours.end(), 0xFF204060u), 7);
  EXPECT_EQ(std::count(colours.begin(), colours.end(), 0xFF000000u), 1);
}

class CompileWithoutDevice : public CompileFixture {
 protected:
  // Without a device no light-map texture can be created.
  CompileWithoutDevice() : CompileFixture(false) {}
};

TEST_F(CompileWithoutDevice, LightMapFailuresAreReportedOncePerBake) {
  AddBrush(CubeRoom());
  theBspCompiler.Compile();
  // All six faces fail, yet only one box is shown for the whole bake, and every face is left with
  // lightmap 65535.
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cannot create lightmap texture"});
  for (int32_t f = 0; f < theBspCompiler.faceCount; ++f) EXPECT_EQ(theBspCompiler.faces[size_t(f)].lightmap, 65535);
}

namespace {

// The texels of a light map, read back through a lock.
std::vector<uint32_t> LightmapTexels(int index) {
  gfx::Texture* texture = nullptr;
  int width = 0, height = 0;
  // A missing map or a failed lock gives an empty vector, which the callers' size checks then
  // catch.
  if (!theTextureManager->GetLightmap(index, &texture, &width, &height)) return {};
  gfx::LockedRect locked{};
  if (gfx::Failed(texture->LockRect(0, &locked, nullptr, gfx::LOCK_READONLY))) return {};
  std::vector<uint32_t> texels;
  for (int row = 0; row < height; ++row) {
    // Rows are Pitch bytes apart, which may exceed width × 4, so each row is copied on its own.
    const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + row * locked.Pitch);
    texels.insert(texels.end(), line, line + width);
  }
  texture->UnlockRect(0);
  return texels;
}

}  // namespace

TEST_F(CompileDriver, FacesWithoutLightGetBlackMapsAndInsetCoordinates) {
  AddBrush(CubeRoom());
  theBspCompiler.Compile();
  ASSERT_EQ(theBspCompiler.faceCount, 6);
  for (int32_t f = 0; f < 6; ++f) {
    const BspFace& face = theBspCompiler.faces[size_t(f)];
    // Faces take maps in order: face f uses map f.
    EXPECT_EQ(face.lightmap, f);
    for (int v = 0; v < face.vertexCount; ++v) {
      for (float c : face.vertices[v].uv1) {
        // The coordinates are inset by one texel of the 16 × 16 map: 0.0625 is 1/16 and 0.9375 is
        // 15/16.
        EXPECT_TRUE(c == 0.0625f || c == 0.9375f) << c;
      }
    }
    const std::vector<uint32_t> texels = LightmapTexels(face.lightmap);
    ASSERT_EQ(texels.size(), 256u);
    // With no light every texel is opaque black.
    for (uint32_t texel : texels) ASSERT_EQ(texel, 0xFF000000u);
  }
}

TEST_F(CompileDriver, AnAmbientLightFillsTheMapsOfItsRoomOnly) {
  SceneBuilder rooms;
  rooms.AddRoom({0, 0, 0}, {10, 10, 10});
  rooms.AddRoom({20, 0, 0}, {30, 10, 10});
  AddBrush(rooms);
  AddLight(Vector3(5, 5, 5), LightObject::kAmbient, 0xFF102030);
  theBspCompiler.Compile();
  ASSERT_EQ(theBspCompiler.leafCount, 2);
  // The two rooms are sealed from each other, so the ambient light reaches only the leaf it stands
  // in.
  const int lit = theBspCompiler.LeafOfPoint(Vector3(5, 5, 5));
  for (int32_t leaf = 0; leaf < 2; ++leaf) {
    const BspLeaf& record = theBspCompiler.leaves[size_t(leaf)];
    for (int32_t f = record.firstFace; f < record.endFace; ++f) {
      const std::vector<uint32_t> texels = LightmapTexels(theBspCompiler.faces[size_t(f)].lightmap);
      ASSERT_EQ(texels.size(), 256u);
      // The blur of a uniform map keeps it uniform.
      EXPECT_EQ(texels[0], leaf == lit ? 0xFF102030u : 0xFF000000u);
      EXPECT_EQ(std::count(texels.begin(), texels.end(), texels[0]), 256);
    }
  }
}

TEST_F(CompileDriver, FacesBeyondTheHundredthLightMapKeepNone) {
  // 17 separate rooms of 6 faces: 102 faces for 100 light maps.
  SceneBuilder rooms;
  // Rooms 5 units wide spaced 10 apart, from x = −90 to x = 75, so no two touch.
  for (int r = 0; r < 17; ++r) rooms.AddRoom({float(-90 + 10 * r), 0, 0}, {float(-85 + 10 * r), 5, 5});
  AddBrush(rooms);
  theBspCompiler.Compile();
  ASSERT_EQ(theBspCompiler.faceCount, 102);
  int without = 0;
  for (int32_t f = 0; f < theBspCompiler.faceCount; ++f) without += theBspCompiler.faces[size_t(f)].lightmap == 65535;
  // Exactly two faces are left with 65535, and the shortage shows no box.
  EXPECT_EQ(without, 2);
  EXPECT_TRUE(boxes.texts().empty());
}

// Key C keeps the compile's light maps, also when they fill the table; a compile that finds
// nothing to compile leaves no face and so keeps none.
TEST_F(CompileDriver, KeyCKeepsTheLightMapsOfTheCompiledMapOnly) {
  SceneBuilder rooms;
  for (int r = 0; r < 17; ++r) rooms.AddRoom({float(-90 + 10 * r), 0, 0}, {float(-85 + 10 * r), 5, 5});
  CSGObject* compiled = AddBrush(rooms);
  theBspCompiler.Compile();
  std::vector<gfx::Texture*> maps;
  // The compile fills every slot; Generate must keep each texture pointer and give the compiled
  // brush's polygons no map (−1).
  for (int i = 0; i < TextureManager::kMaxLightmaps; ++i) maps.push_back(textures.GetLightmapTexture(i));
  theLightMapGenerator.Generate();
  for (int i = 0; i < TextureManager::kMaxLightmaps; ++i) EXPECT_EQ(textures.GetLightmapTexture(i), maps[size_t(i)]);
  for (const BrushPolygon& polygon : compiled->Brush().worldPolygons) EXPECT_EQ(polygon.lightmapIndex, -1);
  EXPECT_TRUE(boxes.texts().empty());

  theOctTree.RemoveObject(compiled);
  delete compiled;
  // With the compiled brush deleted, only a tool brush remains: the compile finds nothing and
  // releases all maps, so Generate then numbers the tool brush's polygons 0, 1, 2 … in order.
  CSGObject* tool = AddBrush(CubeRoom(), false);
  theBspCompiler.Compile();
  EXPECT_EQ(textures.GetLightmapCount(), 0);
  theLightMapGenerator.Generate();
  int index = 0;
  for (const BrushPolygon& polygon : tool->Brush().worldPolygons) EXPECT_EQ(polygon.lightmapIndex, index++);
}

TEST_F(CompileWithoutDevice, PaintsDuringTheCompileDrawNothing) {
  // Paints from inside the box shown mid-compile: busy must already be set, and Render must leave
  // frameStamp unchanged, which means no frame was drawn.
  class PaintingRecorder : public sys::MessageBoxHandler {
   public:
    int Show(const std::string&, const std::string&, unsigned) override {
      busyDuringBox = theBspCompiler.busy;
      const int32_t stamp = BspCompiler::frameStamp;
      theBspCompiler.Render(Vector3(5, 5, 5));
      drewDuringBox = stamp != BspCompiler::frameStamp;
      return sys::IDOK;
    }
    bool busyDuringBox = false, drewDuringBox = true;
  } painter;
  AddBrush(CubeRoom());
  sys::MessageBoxHandler* previous = sys::SetMessageBoxHandler(&painter);
  theBspCompiler.Compile();  // the light-map failure shows a box mid-compile
  sys::SetMessageBoxHandler(previous);
  EXPECT_TRUE(painter.busyDuringBox);
  EXPECT_FALSE(painter.drewDuringBox);
  // busy is cleared again once the compile returns.
  EXPECT_FALSE(theBspCompiler.busy);
}

namespace {

// A scene object whose record fills more than the object block may hold.
class HugeRecordObject : public BaseObject {
 public:
  // A box from (1, 1, 1) to (2, 2, 2), inside the room, so the octree accepts the object.
  HugeRecordObject() {
    for (float c : {1.0f, 2.0f}) box.AddPoint(c, c, c);
    box.Compute();
  }
  void Save(RecordWriter& out) override {
    // 125,001 32-bit zeros make 500,004 bytes, just over the 500,000-byte limit of the object
    // block.
    const size_t start = out.BeginRecord(6);
    for (int i = 0; i < 125001; ++i) out.U32(0);
    out.EndRecord(start);
  }
};

}  // namespace

TEST_F(CompileDriver, ExportFailuresAreReportedAndWriteNothing) {
  AddBrush(CubeRoom());
  theBspCompiler.Compile();
  // The folder does not exist, so the open fails: one box says Cannot open and no file appears.
  EXPECT_EQ(Export(theBspCompiler, "c:\\No Such Folder\\BSPMap.bsp"), "");
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_NE(boxes.texts()[0].find("Cannot open"), std::string::npos);

  boxes.clear();
  auto* huge = new HugeRecordObject();
  ASSERT_TRUE(theOctTree.AddObject(huge));
  // The oversized record makes the export refuse, with a box naming the 500,000 limit and no file.
  EXPECT_EQ(Export(theBspCompiler, kMapPath), "");
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_NE(boxes.texts()[0].find("500,000"), std::string::npos);
}

TEST_F(CompileDriver, GeneratedBrushMapsSeeOccludersOnlyAfterACompile) {
  SceneBuilder rooms;
  rooms.AddRoom({0, 0, 0}, {10, 10, 10});
  rooms.AddRoom({20, 0, 0}, {30, 10, 10});
  CSGObject* brush = AddBrush(rooms);
  AddLight(Vector3(5, 5, 5), LightObject::kAmbient, 0xFF102030);
  // Before any compile nothing blocks the light, so both rooms take the ambient colour; after a
  // compile the far room, sealed from the light, bakes black.
  for (bool compiledFirst : {false, true}) {
    if (compiledFirst) theBspCompiler.Compile();
    theLightMapGenerator.Generate();
    const std::vector<BrushPolygon>& polygons = brush->Brush().worldPolygons;
    ASSERT_EQ(polygons.size(), 12u);
    for (const BrushPolygon& polygon : polygons) {
      ASSERT_GE(polygon.lightmapIndex, 0);
      for (const BspVertex& v : polygon.vertices) {
        // Brush maps use the full 0..1 range, unlike the inset coordinates of compiled faces.
        EXPECT_TRUE(v.uv1[0] == 0 || v.uv1[0] == 1);
        EXPECT_TRUE(v.uv1[1] == 0 || v.uv1[1] == 1);
      }
      // The first vertex's x tells the rooms apart: the far room spans 20..30.
      const bool farRoom = polygon.vertices[0].position[0] >= 20;
      const uint32_t expected = compiledFirst && farRoom ? 0xFF000000u : 0xFF102030u;
      const std::vector<uint32_t> texels = LightmapTexels(polygon.lightmapIndex);
      EXPECT_EQ(std::count(texels.begin(), texels.end(), expected), 256) << compiledFirst << farRoom;
    }
  }
}

TEST_F(CompileDriver, PolygonsWithoutAreaAreLeftOut) {
  SceneBuilder scene = CubeRoom();
  // A sliver whose vertices all lie on one line.
  scene.AddPolygon({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}}, {0, 1, 0});
  AddBrush(scene);
  theBspCompiler.Compile();
  // The collinear sliver adds no face and no leaf.
  EXPECT_EQ(theBspCompiler.leafCount, 1);
  EXPECT_EQ(theBspCompiler.faceCount, 6);
}

// Two floors back to back on one plane: every face of the two leaves between them lies on
// the plane, and so do their boxes' centres. The tree that parted the two leaves gives the
// portal between them its direction, so the compile makes every portal and says nothing.
TEST_F(CompileDriver, LeavesWhoseFacesAllLieOnTheirPortalsPlaneCompileWhole) {
  AddBrush(TwoRooms());
  SceneBuilder floors;
  floors.AddRect(1, 20, 1, {0, 20, 0}, {4, 20, 4});
  floors.AddRect(1, 20, -1, {4, 20, 0}, {8, 20, 4});
  AddBrush(floors);
  theBspCompiler.Compile();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
  // incomplete stays false, no portal is skipped, and visPortals holds exactly two entries per
  // portal.
  EXPECT_FALSE(theBspCompiler.incomplete);
  EXPECT_EQ(theBspCompiler.skippedPortals, 0);
  EXPECT_EQ(theBspCompiler.visPortals.size(), 2u * size_t(theBspCompiler.portalCount));
  EXPECT_EQ(theBspCompiler.lightmapsReady, 1);
  // The rooms' doorway was made: each room sees the other.
  const int a = theBspCompiler.LeafOfPoint(Vector3(5, 5, 5));
  const int b = theBspCompiler.LeafOfPoint(Vector3(15, 5, 5));
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  const std::vector<int32_t> seen = theBspCompiler.VisibleLeaves(a);
  EXPECT_NE(std::find(seen.begin(), seen.end(), b), seen.end());
  // The export of this scene must still parse section by section.
  ReadBackExport(theBspCompiler, Export(theBspCompiler, kMapPath));
}
