/*
 * Tests the CSG union and carve operations at two levels. First it calls CsgOperation's static
 * functions directly on bare brushes and checks each result by its signed volume and by the vector
 * sum of its face areas, which is zero for a closed surface. Then it drives
 * CSGObject::CsgOperation on an uncommitted tool brush inside a scene fixture. Those tests check
 * scene counts, sounds, undo levels, selection, brush ids and message boxes. The scene tests rely
 * on the global octree, undo manager and group manager the fixture sets up.
 */
#include "scene/csg/CsgOperation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "geometry/Services.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/OctTree.h"
#include "scene/UndoManager.h"
#include "tests/scene/BrushShapes.h"
#include "tests/scene/SceneFixture.h"

namespace {

// The signed volume of a closed surface from the fan triangles of its polygons.
double Volume(const std::vector<BrushPolygon>& polygons) {
  // Each fan triangle (p0, pk, pk+1) and the origin form a tetrahedron whose signed volume is the
  // triple product over 6. For the 4 x 4 x 4 box the sum is 384 and 64 is returned. The sign
  // follows the winding, and polygons with fewer than three vertices add nothing.
  double sum = 0;
  for (const BrushPolygon& p : polygons)
    for (int k = 1; k + 1 < p.VertexCount(); ++k)
      sum += Dot(p.Position(0), p.Position(k).Cross(p.Position(k + 1)));
  return sum / 6;
}

double AreaSumLength(const std::vector<BrushPolygon>& polygons) {
  // The L1 length of the summed area vectors. Oriented areas of a closed surface cancel to zero,
  // while a hole leaves its own area vector behind.
  const Vector3 s = shapes::AreaSum(polygons);
  return std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z);
}

// A brush of the box min..max turned by angleY about the vertical through its centre.
CSGObject* Brush(const Vector3& min, const Vector3& max, float angleY = 0) {
  auto* brush = new CSGObject;
  brush->Brush() = shapes::Brush(shapes::Box(min, max));
  brush->Recentre();
  brush->SetRotation(0, angleY, 0);
  return brush;
}

// One case: box A stays axis-aligned, and box B is turned by angleB about the vertical.
struct Pair {
  const char* name;
  Vector3 minA, maxA;
  Vector3 minB, maxB;
  float angleB;
  // The volume the two boxes share.
  double shared;
};

// Shared volumes are worked from the boxes. In "overlapping", x 2..4, y 1..3 and z 1..3 give 2 * 2
// * 2 = 8. In "corner cut", 3..4 on each axis gives 1. "flush" only touches at x = 4, so it shares
// 0.
const Pair kPairs[] = {
    {"disjoint", {0, 0, 0}, {4, 4, 4}, {10, 0, 0}, {14, 4, 4}, 0, 0},
    {"overlapping", {0, 0, 0}, {4, 4, 4}, {2, 1, 1}, {6, 3, 3}, 0, 8},
    {"contained", {0, 0, 0}, {6, 6, 6}, {2, 2, 2}, {4, 4, 4}, 0, 8},
    {"flush", {0, 0, 0}, {4, 4, 4}, {4, 0, 0}, {8, 4, 4}, 0, 0},
    {"corner cut", {0, 0, 0}, {4, 4, 4}, {3, 3, 3}, {6, 6, 6}, 0, 1},
    // A 2 x 4 x 1 box turned a quarter turn: it covers x 1..2, z 0..4 around its centre.
    {"rotated", {0, 0, 0}, {4, 4, 4}, {-0.5f, 3, 1.5f}, {3.5f, 5, 2.5f}, 1.5707963f, 1 * 1 * 4},
    // A 2 x 2 x 2 box turned 45 degrees about the vertical, its footprint inside the other's,
    // reaching one unit into it from above.
    {"45 degrees", {0, 0, 0}, {4, 4, 4}, {1, 3, 1}, {3, 5, 3}, 0.7853982f, 4 * 1},
};

TEST(CsgVolumes, UnionAndCarveKeepTheVolumeIdentitiesAndStayClosed) {
  for (const Pair& pair : kPairs) {
    for (int mode : {CsgOperation::kUnion, CsgOperation::kCarve}) {
      CSGObject* a = Brush(pair.minA, pair.maxA);
      CSGObject* b = Brush(pair.minB, pair.maxB, pair.angleB);
      const double va = Volume(a->Brush().worldPolygons);
      const double vb = Volume(b->Brush().worldPolygons);
      // The shared volume takes the sign of va, so the identity holds whichever winding makes the
      // volumes negative.
      const double shared = std::copysign(pair.shared, va);
      if (mode == CsgOperation::kUnion)
        CsgOperation::UnionInto(&a->Brush(), &b->Brush());
      else
        CsgOperation::CarveFrom(&a->Brush(), &b->Brush());
      // A union counts the shared part once, and a carve removes it from A. For "overlapping", the
      // union is 64 + 8 - 8 = 64 and the carve is 64 - 8 = 56.
      const double expected = mode == CsgOperation::kUnion ? va + vb - shared : va - shared;
      const std::string what = std::string(pair.name) + (mode == CsgOperation::kUnion ? " union" : " carve");
      // The tolerance scales with A, so for a 4-unit box it is 0.064.
      EXPECT_NEAR(Volume(a->Brush().worldPolygons), expected, 1e-3 * std::fabs(va)) << what;
      EXPECT_NEAR(AreaSumLength(a->Brush().worldPolygons), 0, 1e-3) << what;
      // Neither brush may be left holding a tree after either operation.
      EXPECT_EQ(a->Brush().tree, nullptr);
      EXPECT_EQ(b->Brush().tree, nullptr);
      delete a;
      delete b;
    }
  }
}

// The polygons of the brush lying on the plane y = 0.
std::vector<BrushPolygon> OnFloor(const std::vector<BrushPolygon>& polygons) {
  std::vector<BrushPolygon> out;
  for (const BrushPolygon& p : polygons)
    if (std::all_of(p.vertices.begin(), p.vertices.end(), [](const BspVertex& v) { return v.position[1] == 0; }))
      out.push_back(p);
  return out;
}

TEST(CsgVolumes, AFaceThatLosesNothingComesBackWhole) {
  // The other box shares the floor and reaches halfway in: its side cuts the target's floor,
  // but no part of that floor goes, so it stays one polygon; of the other's floor only the
  // part beyond the target joins it.
  CSGObject* a = Brush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  // B spans x 2..6, so A's floor (x 0..4) loses nothing, and the only new floor is B's part at x
  // 4..6.
  CSGObject* b = Brush(Vector3(2, 0, 0), Vector3(6, 4, 4));
  const BrushPolygon floor = OnFloor(a->Brush().worldPolygons).at(0);
  CsgOperation::UnionInto(&a->Brush(), &b->Brush());
  const std::vector<BrushPolygon> after = OnFloor(a->Brush().worldPolygons);
  ASSERT_EQ(after.size(), 2u);
  // A byte compare of four vertices requires the first floor polygon to come back with the same
  // vertices in the same order.
  EXPECT_EQ(std::memcmp(after[0].vertices.data(), floor.vertices.data(), sizeof(BspVertex) * 4), 0);
  for (const BspVertex& v : after[1].vertices) EXPECT_GE(v.position[0], 4.0f);
  delete a;
  delete b;
}

TEST(CsgVolumes, CarvingFromAnEmptyBrushLeavesItEmpty) {
  // A chain of carves can take a brush's last polygon; the next carve used to hand it the
  // carver's faces turned inside out.
  CSGObject* a = Brush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  // B encloses A, so the first carve removes all of A. C lies where A was, and carving with it
  // must not add faces to the empty brush.
  CSGObject* b = Brush(Vector3(-1, -1, -1), Vector3(5, 5, 5));
  CSGObject* c = Brush(Vector3(1, 1, 1), Vector3(2, 2, 2));
  CsgOperation::CarveFrom(&a->Brush(), &b->Brush());
  ASSERT_TRUE(a->Brush().worldPolygons.empty());
  CsgOperation::CarveFrom(&a->Brush(), &c->Brush());
  EXPECT_TRUE(a->Brush().worldPolygons.empty());
  delete a;
  delete b;
  delete c;
}

TEST(CsgVolumes, BakingFoldsScaleAndRotationIntoThePolygons) {
  CSGObject* brush = Brush(Vector3(0, 0, 0), Vector3(4, 2, 2), 0.5f);
  // Scale 2 along x and a 0.5-radian turn are folded in. Afterwards the transform is identity and
  // every vertex keeps its world position within 1e-4, in the same polygon and vertex order.
  brush->SetScale(Vector3(2, 1, 1), false);
  const std::vector<BrushPolygon> before = brush->Brush().worldPolygons;
  CsgOperation::BakeWorldPolygons(brush);
  EXPECT_TRUE(brush->GetScale().IsEqual(Vector3(1, 1, 1)));
  EXPECT_TRUE(brush->GetRotation().IsEqual(Vector3(0, 0, 0)));
  for (size_t i = 0; i < before.size(); ++i)
    for (int k = 0; k < before[i].VertexCount(); ++k)
      EXPECT_LT(Distance(before[i].Position(k), brush->Brush().worldPolygons[i].Position(k)), 1e-4);
  delete brush;
}

class CsgOperationTest : public SceneFixture {
 protected:
  // An uncommitted tool brush standing in the scene.
  static CSGObject* Tool(const Vector3& min, const Vector3& max) {
    CSGObject* tool = AddBrush(min, max);
    // Marked unconstructed with a fresh brush id, the brush acts as the tool rather than as a
    // target.
    tool->SetConstructed(false);
    tool->AssignNewBrushId();
    return tool;
  }
  static std::vector<CSGObject*> Brushes() {
    std::vector<CSGObject*> out;
    theOctTree.BeginIteration();
    BaseObject* object;
    while (theOctTree.GetNextObject(&object)) out.push_back(static_cast<CSGObject*>(object));
    return out;
  }
  void Undo() {
    // Every undo is expected to play the "undo" sound.
    theUndoManager.Undo();
    ExpectSound("undo");
  }
};

TEST_F(CsgOperationTest, UnionWithNothingCommitsACopyThatOneUndoRemoves) {
  CSGObject* tool = Tool(Vector3(0, 0, 0), Vector3(4, 4, 4));
  tool->CsgOperation(CsgOperation::kUnion);
  ExpectSound("union");
  ASSERT_EQ(SceneCount(), 2);
  // The copy is whichever of the two scene objects is not the tool.
  CSGObject* copy = Brushes()[0] == tool ? Brushes()[1] : Brushes()[0];
  EXPECT_TRUE(copy->IsConstructed());
  EXPECT_FALSE(tool->IsConstructed());
  EXPECT_NE(copy->Brush().worldPolygons[0].brushId, tool->Brush().worldPolygons[0].brushId);
  Undo();
  EXPECT_EQ(SceneCount(), 1);
}

TEST_F(CsgOperationTest, UnionWithOneBrushTwoUndosRestoreIt) {
  CSGObject* box = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  CSGObject* tool = Tool(Vector3(2, 1, 1), Vector3(6, 3, 3));
  const double before = Volume(box->Brush().worldPolygons);
  tool->CsgOperation(CsgOperation::kUnion);
  ExpectSound("union");
  EXPECT_EQ(SceneCount(), 2);
  EXPECT_TRUE(InScene(box));
  // 64 + 16 - 8 = 72 of the original 64, scaled by before / 64 so the sign is kept.
  EXPECT_NEAR(Volume(box->Brush().worldPolygons), before * (64 + 16 - 8) / 64, 1e-3);
  Undo();
  EXPECT_EQ(SceneCount(), 1);
  // After the first undo one object remains. The second brings back the box at its earlier volume
  // beside the tool.
  Undo();
  ASSERT_EQ(SceneCount(), 2);
  for (CSGObject* brush : Brushes()) {
    if (brush != tool) EXPECT_NEAR(Volume(brush->Brush().worldPolygons), before, 1e-3);
  }
}

TEST_F(CsgOperationTest, UnionDeletesTheToolAndDeselectsTheMergedBrushes) {
  struct Controller : Services {
    int toolsDeleted = 0;
    // Counts the tool deletions requested through the installed services.
    void DeleteTool() override { ++toolsDeleted; }
  } controller;
  Services::Install(&controller);
  CSGObject* box = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  box->Select(false);
  CSGObject* tool = Tool(Vector3(2, 1, 1), Vector3(6, 3, 3));
  tool->CsgOperation(CsgOperation::kUnion);
  // Uninstalled before the checks, so nothing reaches the local controller once it leaves scope.
  Services::Install(nullptr);
  EXPECT_EQ(controller.toolsDeleted, 1);
  EXPECT_FALSE(box->IsSelected());
}

TEST_F(CsgOperationTest, UnionWithThreeBrushesKeepsTheLastInOctreeOrder) {
  AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  AddBrush(Vector3(4, 0, 0), Vector3(6, 2, 2));
  AddBrush(Vector3(8, 0, 0), Vector3(10, 2, 2));
  // The 8 x 1 x 1 tool overlaps the three 2-unit cubes by 1, 2 and 1. The union is therefore 3 * 8
  // + 8 - 4 = 28, held by the last target CollectBrushes returned.
  CSGObject* tool = Tool(Vector3(1, 0.5f, 0.5f), Vector3(9, 1.5f, 1.5f));
  std::list<CSGObject*> targets;
  CsgOperation::CollectBrushes(tool, targets, CsgOperation::kUnion);
  ASSERT_EQ(targets.size(), 3u);
  CSGObject* last = targets.back();
  tool->CsgOperation(CsgOperation::kUnion);
  ExpectSound("union");
  EXPECT_EQ(SceneCount(), 2);
  EXPECT_TRUE(InScene(last));
  EXPECT_NEAR(std::fabs(Volume(last->Brush().worldPolygons)), 3 * 8 + 8 - (1 + 2 + 1), 1e-3);
  Undo();
  Undo();
  // Two undos bring back the three boxes and the tool.
  EXPECT_EQ(SceneCount(), 4);
}

TEST_F(CsgOperationTest, ToolInsideABrushCommitsACopy) {
  AddBrush(Vector3(0, 0, 0), Vector3(6, 6, 6));
  CSGObject* tool = Tool(Vector3(2, 2, 2), Vector3(4, 4, 4));
  std::list<CSGObject*> targets;
  CsgOperation::CollectBrushes(tool, targets, CsgOperation::kUnion);
  // A tool wholly inside a brush selects no target, so the union commits a copy beside both.
  EXPECT_TRUE(targets.empty());
  tool->CsgOperation(CsgOperation::kUnion);
  EXPECT_EQ(SceneCount(), 3);
}

TEST_F(CsgOperationTest, CarveCutsACornerWithFacesOfOneNewBrushId) {
  CSGObject* box = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  CSGObject* tool = Tool(Vector3(3, 3, 3), Vector3(6, 6, 6));
  const int boxId = box->Brush().worldPolygons[0].brushId;
  tool->CsgOperation(CsgOperation::kCarve);
  ExpectSound("carve");
  // The corner 3..4 on each axis is removed: 64 - 1 = 63.
  EXPECT_NEAR(std::fabs(Volume(box->Brush().worldPolygons)), 63, 1e-3);
  std::set<int> ids;
  for (const BrushPolygon& p : box->Brush().worldPolygons)
    if (p.brushId != boxId) ids.insert(p.brushId);
  // Every face the carve adds carries the tool's single brush id.
  EXPECT_EQ(ids, std::set<int>{tool->Brush().worldPolygons[0].brushId});
  Undo();
  EXPECT_EQ(SceneCount(), 2);
}

TEST_F(CsgOperationTest, CarveTouchingNothingResetsScaleAndRecordsALevel) {
  CSGObject* box = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  // The box is out of the octree while its scale changes and is added back afterwards.
  theOctTree.RemoveObject(box);
  box->SetScale(Vector3(1.5f, 1, 1), false);
  ASSERT_TRUE(theOctTree.AddObject(box));
  const std::vector<BrushPolygon> before = box->Brush().worldPolygons;
  CSGObject* tool = Tool(Vector3(20, 0, 0), Vector3(22, 2, 2));
  tool->CsgOperation(CsgOperation::kCarve);
  EXPECT_TRUE(box->GetScale().IsEqual(Vector3(1, 1, 1)));
  // Resetting the scale keeps the world shape, so the volume matches the scaled box.
  EXPECT_NEAR(Volume(box->Brush().worldPolygons), Volume(before), 1e-3);
  EXPECT_EQ(theUndoManager.Current(), 1);
  ExpectSound();
}

TEST_F(CsgOperationTest, CarveSkipsBrushesWithoutPolygons) {
  CSGObject* box = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  CSGObject* empty = AddBrush(Vector3(1, 1, 1), Vector3(2, 2, 2));
  empty->Brush().worldPolygons.clear();
  empty->Brush().localPolygons.clear();
  CSGObject* tool = Tool(Vector3(3, 3, 3), Vector3(6, 6, 6));
  tool->CsgOperation(CsgOperation::kCarve);
  EXPECT_EQ(empty->PolygonCount(), 0);
  // The level records only the brush that has polygons.
  EXPECT_EQ(theUndoManager.Level(theUndoManager.Current()).live, std::list<BaseObject*>{box});
}

TEST_F(CsgOperationTest, EachCarveOpensALevelOfItsOwn) {
  CSGObject* box = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  CSGObject* tool = Tool(Vector3(3, 3, 3), Vector3(6, 6, 6));
  // This saved state is level 1, and each carve then opens its own level, ending at 3.
  theUndoManager.SaveState({box}, false);
  tool->CsgOperation(CsgOperation::kCarve);
  tool->CsgOperation(CsgOperation::kCarve);
  EXPECT_EQ(theUndoManager.Current(), 3);
  ExpectSound();
}

TEST_F(CsgOperationTest, UnionThatTheOctreeWouldRefuseChangesNothing) {
  CSGObject* box = AddBrush(Vector3(90, 0, 0), Vector3(98, 4, 4));
  // A tool that reaches out of the octree's cube (it does not stand in the scene).
  CSGObject* tool = new CSGObject;
  // Built outside the fixture, the tool is never added to the scene, so SceneCount sees only the
  // box.
  tool->Brush() = shapes::Brush(shapes::Box(Vector3(96, 1, 1), Vector3(104, 3, 3)));
  tool->Recentre();
  tool->UpdateTransform();
  const double before = Volume(box->Brush().worldPolygons);
  tool->CsgOperation(CsgOperation::kUnion);
  // boxes collects the texts of message boxes shown during the test.
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unable to add object into octtree"});
  EXPECT_EQ(Volume(box->Brush().worldPolygons), before);
  // The refused union records no undo level and leaves the box's volume unchanged.
  EXPECT_EQ(theUndoManager.Current(), 0);
  ExpectSound();
  boxes.clear();
  tool->CsgOperation(CsgOperation::kUnion);
  // Repeated attempts also add nothing to the scene.
  tool->CsgOperation(CsgOperation::kUnion);
  EXPECT_EQ(SceneCount(), 1);
  delete tool;
}

// A brush moved before a union is named by the move's level; undoing the union and then the
// move must reach the brush's copy, not the brush the union merged away.
TEST_F(CsgOperationTest, UndoingPastAUnionReachesTheMergedBrushesEarlierStates) {
  CSGObject* first = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* second = AddBrush(Vector3(4, 0, 0), Vector3(6, 2, 2));
  // Each move opens an undo level naming the moved brush.
  MoveGroup(first, Vector3(0, 1, 0));
  MoveGroup(second, Vector3(0, 1, 0));
  CSGObject* tool = Tool(Vector3(1, 1.5f, 0.5f), Vector3(5, 2.5f, 1.5f));
  tool->CsgOperation(CsgOperation::kUnion);
  ExpectSound("union");
  EXPECT_EQ(SceneCount(), 2);
  while (theUndoManager.Current() != theUndoManager.Oldest()) Undo();
  EXPECT_EQ(SceneCount(), 3);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(CsgOperationTest, SetTextureRecordsTheWholeGroup) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(4, 0, 0), Vector3(6, 2, 2));
  theGroupManager.CreateGroup({a, b});
  MoveGroup(a, Vector3(1, 0, 0));
  // Total-brush selection makes the texture change apply to the whole brush. The level it records
  // lists both members of the group.
  b->SetSelectionMode(CSGObject::kTotalBrush);
  b->SetTexture(3);
  EXPECT_EQ(theUndoManager.Level(theUndoManager.Current()).live, (std::list<BaseObject*>{a, b}));
  Undo();
  Undo();
  ExpectSound();
}

}  // namespace
