#include "tools/SampleMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <utility>

#include "compiler/MyBspCompiler.h"
#include "geometry/TextureManager.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Paths.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "scene/SLManager.h"
#include "scene/StartingPointObject.h"
#include "scene/WayPointObject.h"
#include "simulator/SimObject.h"
#include "tests/compiler/SceneObjects.h"
#include "tests/simulator/SimWorldFixture.h"
#include "tests/support/TestDrives.h"
#include "tools/ImageWriter.h"

namespace {

// Fresh drives holding a copy of the repository's assets: textures, models and the
// committed sample export.
class SampleMapTest : public SimWorldFixture {
 protected:
  SampleMapTest() : SimWorldFixture(true) {
    std::filesystem::copy(std::string(PROJECT_ASSETS_DIR) + "/c", std::string(std::getenv("PELLOQ_DRIVES")) + "/c",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  void SetUp() override {
    if (!world.GetDevice()) GTEST_SKIP() << "no device";
  }
  ~SampleMapTest() override {
    theBspCompiler.FreeVisData();
    theBspCompiler.FreeArrays();
    theOctTree.Reset();
  }
};

}  // namespace

TEST_F(SampleMapTest, TheCommittedFilesAreWhatTheToolWritesNow) {
  const std::vector<std::string> paths = SampleMap::OutputPaths();
  std::vector<std::string> committed;
  for (const std::string& path : paths) committed.push_back(testing_support::ReadBytes(path));
  {
    TextureManager textures;
    textures.SetDevice(world.GetDevice());
    textures.ScanFolder();
    theOctTree.Reset();
    SampleMap::Build(textures);
    EXPECT_LT(SampleMap::Export(textures), 100);
  }
  for (size_t i = 0; i < committed.size(); ++i) {
    const std::string& path = paths[i];
    EXPECT_FALSE(committed[i].empty()) << path << " is not committed under assets";
    EXPECT_TRUE(committed[i] == testing_support::ReadBytes(path))
        << path << " under assets differs from what tools/make_sample_map writes now; renew it with "
        << "build/tools/make_sample_map assets";
  }
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(SampleMapTest, TheCommittedExportReadsBackAsTheSceneDescribesIt) {
  world.GetTextures().ScanFolder();
  world.LoadMap();
  ASSERT_FALSE(map().Nodes().empty());
  EXPECT_TRUE(boxes.texts().empty());
  // Every face has a light map of its own.
  EXPECT_LT(map().Faces().size(), 100u);
  EXPECT_EQ(world.GetTextures().GetLightmapCount(), int(map().Faces().size()));
  for (const BSPMapFace& face : map().Faces()) EXPECT_LT(face.lightmap, map().Faces().size());

  // The scene file holds the same starting point, waypoints and model.
  {
    TextureManager textures;
    theSLManager.Load(SampleMap::kScenePath);
  }
  const Route& route = world.GetRobot().GetRoute();
  ASSERT_EQ(route.GetCount(), WayPointObject::wayPointCount);
  ASSERT_GE(route.GetCount(), 6);
  ASSERT_LE(route.GetCount(), 8);
  for (int i = 0; i < route.GetCount(); ++i) {
    const float* p = route.GetWaypoint(i).position;
    ExpectNear(Vector3(p[0], p[1], p[2]), WayPointObject::wayPointTable[i]->GetPosition());
  }
  ASSERT_EQ(map().GetObjectCount(), 2);
  int models = 0;
  theOctTree.BeginIteration();
  BaseObject* object = nullptr;
  while (theOctTree.GetNextObject(&object)) {
    if (dynamic_cast<StartingPointObject*>(object)) ExpectNear(world.GetRobot().GetStartPosition(), object->GetPosition());
    auto* model = dynamic_cast<ModelObject*>(object);
    if (!model) continue;
    ++models;
    // The crate's hull stands where its proxy stands in the scene.
    const SimObject* crate = map().GetObject(map().GetObject(0)->GetKind() == SimObject::kRecordMesh ? 0 : 1);
    ExpectNear(crate->GetBox().GetMin(), model->GetPhysics().GetAABB()->GetMin());
    ExpectNear(crate->GetBox().GetMax(), model->GetPhysics().GetAABB()->GetMax());
  }
  EXPECT_EQ(models, 1);
  EXPECT_NE(map().GetObject(0)->GetKind(), map().GetObject(1)->GetKind());
  // The first waypoint lies 30 units ahead (-z) of the start.
  const Vector3 start = world.GetRobot().GetStartPosition();
  ExpectNear(Vector3(route.GetWaypoint(0).position[0], 0, route.GetWaypoint(0).position[2]),
             Vector3(start.x, 0, start.z - 30));
}

namespace {

// Draws the sample map as seen from `eye`, saves the view under `name` and answers the
// number of pixels of the picture's lower half left at the background colour (the rooms are
// open to the sky above their walls) and of distinct 4-bit colours.
std::pair<int, int> DrawAndSave(SimInterface& world, const Vector3& eye, const Vector3& at, const std::string& name) {
  const scene_objects::Window& window = scene_objects::DrawView(world.GetDevice(), eye, at, [&] {
    world.GetDevice()->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    world.GetMap().Render(eye);
  });
  EXPECT_EQ(window.pixels.size(), size_t(320 * 240));
  gfxutil::Image image;
  image.width = 320;
  image.height = 240;
  image.pixels = window.pixels;
  tools::WriteHostFile(std::string(TEST_OUTPUT_DIR) + "/" + name, tools::EncodePng(image, false));
  int background = 0, distinct = 0;
  std::vector<bool> seen(1 << 12, false);
  for (size_t i = 0; i < window.pixels.size(); ++i) {
    const uint32_t pixel = window.pixels[i];
    if (i >= window.pixels.size() / 2 && (pixel & 0xFFFFFF) == 0x303080) ++background;
    const uint32_t key = ((pixel >> 12) & 0xF00) | ((pixel >> 8) & 0xF0) | ((pixel >> 4) & 0xF);
    if (!seen[key]) distinct += 1, seen[key] = true;
  }
  return {background, distinct};
}

}  // namespace

TEST_F(SampleMapTest, DrawnFromInsideARoomItShowsLitTexturedWallsAndFloor) {
  world.GetTextures().ScanFolder();
  world.LoadMap();
  ASSERT_FALSE(map().Nodes().empty());
  // The rooms fill the view below their walls' tops, and the textures and light maps make it
  // far from uniform: room A towards the doorway, and room B with the platform and its ramp.
  // Where a carve cut a face and left its neighbour whole (the wall round the doorway), the
  // corner of one piece lies on the other's edge, and a pixel of the background may show
  // through along that edge.
  for (const auto& [eye, at, name] : {std::tuple{Vector3(-80, 12, 30), Vector3(20, 4, -10), "SampleMapRoomA.png"},
                                      std::tuple{Vector3(10, 10, 35), Vector3(55, 0, 0), "SampleMapRoomB.png"}}) {
    SCOPED_TRACE(name);
    const auto [background, distinct] = DrawAndSave(world, eye, at, name);
    EXPECT_LE(background, 4);
    EXPECT_GT(distinct, 20);
  }
}
