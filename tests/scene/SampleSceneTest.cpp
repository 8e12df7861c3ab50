// The committed sample scene as the editor opens it: its brushes are closed solids, and a
// carve or a union of a box on any of its walls takes or adds just the box's share of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geometry/TextureManager.h"
#include "platform/sys/Paths.h"
#include "scene/CSGObject.h"
#include "scene/OctTree.h"
#include "scene/SLManager.h"
#include "scene/UndoManager.h"
#include "tests/scene/BrushShapes.h"
#include "tests/scene/SceneFixture.h"
#include "tests/scene/SolidJudge.h"
#include "tests/scene/TestServices.h"

namespace {

constexpr const char* kScenePath = "c:\\Pelloq\\Dravik\\Sample.map";
constexpr int kCarve = 0, kUnion = 1;

// The block 198 x 44 x 124 less two rooms 96 x 40 x 120 and the doorway 2 x 30 x 50 through
// the wall between them, plus the platform 25 x 2 x 40 and the wedge 15 long, 2 high and 12
// wide standing on the floor.
constexpr double kRoomsVolume =
    198.0 * 44 * 124 - 2 * 96.0 * 40 * 120 - 2.0 * 30 * 50 + 25.0 * 2 * 40 + 15.0 * 2 / 2 * 12;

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

// A box 4 on a side half into each wall, the floor and the ceiling of both rooms, through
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
      {"room B's ceiling", {40, 40, -30}},    {"the platform's east edge", {70, 1, 0}},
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

}  // namespace
