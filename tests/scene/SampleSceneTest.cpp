// The committed sample scene as the editor opens it: its brushes are closed solids, and a
// carve or a union of a box on any of its walls takes or adds just the box's share of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geometry/TextureManager.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/sys/Paths.h"
#include "scene/CSGObject.h"
#include "scene/OctTree.h"
#include "scene/SLManager.h"
#include "scene/UndoManager.h"
#include "scene/VTManager.h"
#include "scene/WayPointObject.h"
#include "tests/scene/BrushShapes.h"
#include "tests/scene/SceneFixture.h"
#include "tests/scene/SolidJudge.h"
#include "tests/scene/TestServices.h"

namespace {

constexpr const char* kScenePath = "c:\\Pelloq\\Dravik\\Sample.map";
constexpr int kCarve = 0, kUnion = 1;

// The block 198 x 42 x 124 less two open rooms 96 x 40 x 120 and the doorway 2 x 30 x 50 through
// the wall between them, plus the platform 25 x 2 x 40 and the wedge 15 long, 2 high and 12
// wide standing on the floor.
constexpr double kRoomsVolume =
    198.0 * 42 * 124 - 2 * 96.0 * 40 * 120 - 2.0 * 30 * 50 + 25.0 * 2 * 40 + 15.0 * 2 / 2 * 12;

class SampleSceneTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    PrepareForFiles();
    textures.SetDevice(services.GetDevice());
    std::filesystem::copy(std::string(PROJECT_ASSETS_DIR) + "/c", sys::HostPath("c:\\"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    theSLManager.Load(kScenePath);
    ASSERT_TRUE(boxes.texts().empty()) << ::testing::PrintToString(boxes.texts());
  }

  static std::vector<CSGObject*> CommittedBrushes() {
    std::vector<CSGObject*> brushes;
    theOctTree.BeginIteration();
    BaseObject* object;
    while (theOctTree.GetNextObject(&object)) {
      auto* brush = dynamic_cast<CSGObject*>(object);
      if (brush && brush->IsConstructed()) brushes.push_back(brush);
    }
    return brushes;
  }

  // A tool box min..max standing in the scene, not committed.
  static CSGObject* Tool(const Vector3& min, const Vector3& max) {
    auto* tool = new CSGObject;
    tool->Brush() = shapes::Brush(shapes::Box(min, max));
    tool->Recentre();
    tool->UpdateTransform();
    tool->RegisterWithGroupManager();
    EXPECT_TRUE(theOctTree.AddObject(tool));
    return tool;
  }

  // The markers' models need the device; the texture section reads into the table.
  TestServices services{true};
  TextureManager textures;
};

TEST_F(SampleSceneTest, EveryBrushIsAClosedSolidFacingOut) {
  int brushes = 0;
  theOctTree.BeginIteration();
  BaseObject* object;
  while (theOctTree.GetNextObject(&object)) {
    auto* brush = dynamic_cast<CSGObject*>(object);
    if (!brush) continue;
    ++brushes;
    SCOPED_TRACE(brush->GetName());
    EXPECT_TRUE(brush->IsConstructed());
    const solid::Verdict verdict = solid::Judge(brush->Brush().worldPolygons, kRoomsVolume);
    EXPECT_TRUE(verdict.Sound()) << verdict.Describe();
  }
  EXPECT_EQ(brushes, 1);
}

// A box 4 on a side half into each wall and the floor of both rooms, through
// the wall between them, and over the platform's edge (half of it then in the platform and
// the floor under it). Carving takes the half inside, uniting adds the half outside, and
// undoing brings the rooms back as they were.
TEST_F(SampleSceneTest, CarveAndUnionOfABoxOnAnyWallChangeTheSolidByTheBoxsShare) {
  const struct {
    const char* where;
    Vector3 centre;
  } walls[] = {
      {"room A's west wall", {-97, 20, 0}},   {"room B's east wall", {97, 20, 10}},
      {"room A's back wall", {-40, 20, -60}}, {"room B's front wall", {40, 20, 60}},
      {"the wall between", {0, 35, 40}},      {"room A's floor", {-40, 0, 20}},
      {"room A's front wall", {-40, 20, 60}},    {"the platform's east edge", {70, 1, 0}},
  };
  const Vector3 half(2, 2, 2);
  for (const auto& wall : walls) {
    for (int mode : {kCarve, kUnion}) {
      SCOPED_TRACE(std::string(wall.where) + (mode == kCarve ? ", carve" : ", union"));
      CSGObject* tool = Tool(wall.centre - half, wall.centre + half);
      tool->CsgOperation(mode);
      ExpectSound("operation");
      std::vector<CSGObject*> brushes = CommittedBrushes();
      ASSERT_EQ(brushes.size(), 1u);
      const double expected = kRoomsVolume + (mode == kCarve ? -32 : 32);
      const solid::Verdict verdict = solid::Judge(brushes[0]->Brush().worldPolygons, expected);
      EXPECT_TRUE(verdict.Sound()) << verdict.Describe();

      for (int undo = mode == kCarve ? 1 : 2; undo > 0; --undo) theUndoManager.Undo();
      ExpectSound("undo");
      brushes = CommittedBrushes();
      ASSERT_EQ(brushes.size(), 1u);
      const solid::Verdict restored = solid::Judge(brushes[0]->Brush().worldPolygons, kRoomsVolume);
      EXPECT_TRUE(restored.Sound()) << restored.Describe();
      theOctTree.RemoveObject(tool);
      delete tool;
      theUndoManager.Clear();
    }
  }
}

namespace {

// The pixels of the route's red in the last frame.
int RouteRedPixels(const TestServices& services) {
  int count = 0;
  for (uint32_t y = 0; y < TestServices::kSize; ++y)
    for (uint32_t x = 0; x < TestServices::kSize; ++x) {
      const uint32_t pixel = services.Pixel(static_cast<int>(x), static_cast<int>(y));
      const uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
      if (red >= 0xC0 && green < 0x40 && blue < 0x40) ++count;
    }
  return count;
}

// The scene as a view draws it: the octree queues every object, and the draw queue has each
// draw itself in that order, with the depth test on.
void DrawScene(TestServices& services, const Vector3& eye, const Vector3& at) {
  services.Frame(eye, at, 0xFF303030, [&] {
    gfx::Device* device = services.GetDevice();
    device->SetRenderState(gfx::RS_ZENABLE, 1);
    device->SetRenderState(gfx::RS_LIGHTING, 0);
    std::vector<char> lines(1024);
    void* cursor = lines.data();
    int count = 0;
    theOctTree.CollectRenderables(&cursor, &count);
    theVTManager.Render(device);
  });
}

int DrawOrder(const BaseObject* wanted) {
  theOctTree.BeginIteration();
  BaseObject* object;
  for (int i = 0; theOctTree.GetNextObject(&object); ++i)
    if (object == wanted) return i;
  return -1;
}

}  // namespace

// A carve re-inserts the rooms' brush into the octree, where it joins the end of its node's
// list and is drawn after the waypoints that share the node. The route's ribbons stand clear
// of the floor, so they show in that order as in the order the file gave.
TEST_F(SampleSceneTest, TheRouteStaysInSightAfterTheFloorIsCarved) {
  theVTManager.CreateVertexBuffer(services.GetDevice());
  const Vector3 eye(30, 30, 40), at(50, 0, 0);
  DrawScene(services, eye, at);
  services.SavePng("sample-route-before-carve.png");
  const int before = RouteRedPixels(services);
  EXPECT_GT(before, 1000);

  CSGObject* rooms = CommittedBrushes()[0];
  ASSERT_EQ(WayPointObject::wayPointCount, 8);
  // The waypoints on z = 0 straddle the octree's middle, so they share its root with the rooms.
  const BaseObject* onTheMiddle = WayPointObject::wayPointTable[2];
  ASSERT_LT(DrawOrder(rooms), DrawOrder(onTheMiddle));
  CSGObject* tool = Tool(Vector3(-95, -1, -58), Vector3(-91, 1, -54));
  tool->CsgOperation(kCarve);
  ASSERT_GT(DrawOrder(rooms), DrawOrder(onTheMiddle));

  DrawScene(services, eye, at);
  services.SavePng("sample-route-after-carve.png");
  EXPECT_GT(RouteRedPixels(services), before * 9 / 10);
}

}  // namespace
