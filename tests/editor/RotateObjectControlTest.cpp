/*
 * Tests the rotate tool. One selected object takes the entered angles as its own rotation. A turn
 * that would carry an object out of the octree is refused, and the object and the field stay as
 * they were. A group turns about its centre through a group rotation kept apart from each member's
 * own. The derived fixture starts the views for model objects and compares their drawn world
 * vertices after turns, undos and redos.
 */
#include "editor/RotateObjectControl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "editor/Interface.h"
#include "editor/XYZControl.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "tests/editor/ToolFixture.h"

namespace {

constexpr int kRotateTool = 12, kUndo = 19, kRedo = 20;
constexpr float kQuarter = 0.7853982f;

class RotateObjectControlTest : public ToolFixture {};

TEST_F(RotateObjectControlTest, OneObjectTakesTheEntryAsItsOwnRotation) {
  CSGObject* brush = AddBrush({-2, -1, -1}, {2, 1, 1});
  brush->SetRotation(0.5f, 0, 0);
  SelectThenChoose({brush}, kRotateTool);
  EXPECT_EQ(Status(), "Rotate Tool Selected");
  // Before any turn, the field shows the brush's own x rotation.
  EXPECT_EQ(theStatusLine.GetFieldValues().x, 0.5f);
  // The entry replaces the rotation rather than adding to it: x returns to 0 and y becomes 1.5.
  // The group rotation stays 0 because the brush is in no group.
  theInterface.ApplyTool({0, 1.5f, 0}, true, true);
  EXPECT_EQ(Status(), "Rotating Da Object");
  EXPECT_EQ(brush->GetRotation().y, 1.5f);
  EXPECT_EQ(brush->GetRotation().x, 0.0f);
  EXPECT_EQ(brush->GetGroupRotation().y, 0.0f);
  // Turned a quarter about y, the long side now lies along z.
  EXPECT_NEAR(brush->GetAABB()->GetMax().z, 2.0f, 0.2f);
}

TEST_F(RotateObjectControlTest, ATurnThatWouldLeaveTheCubeIsRefused) {
  // Centred at x 95 with a half-width of 4, a kQuarter turn about y spreads the box to a
  // half-width of about 4·√2 ≈ 5.66, so its edge reaches about x 100.7.
  CSGObject* brush = AddBrush({91, -4, -4}, {99, 4, 4});
  const PoseBits before(brush);
  SelectThenChoose({brush}, kRotateTool);
  theInterface.ApplyTool({0, kQuarter, 0}, true, true);
  EXPECT_EQ(Status(), "Cannot Rotate Object out of the OctTree");
  EXPECT_TRUE(PoseBits(brush) == before);
  // The refused entry is not kept in the field either.
  EXPECT_EQ(theStatusLine.GetFieldValues().y, 0.0f);
}

TEST_F(RotateObjectControlTest, AGroupTurnsAboutItsCentreFromNoRotation) {
  CSGObject* a = AddBrush({-11, -1, -1}, {-9, 1, 1});
  CSGObject* b = AddBrush({29, -1, -1}, {31, 1, 1});
  a->SetRotation(0.25f, 0, 0);
  theGroupManager.CreateGroup({a, b});
  SelectThenChoose({b}, kRotateTool);
  // For a group, the field starts at 0, not at a member's own rotation of 0.25.
  EXPECT_EQ(theStatusLine.GetFieldValues().x, 0.0f);
  // The pivot is the offset from the group centre (10, 0, 0).
  EXPECT_EQ(a->GetPivot().x, -20.0f);
  EXPECT_EQ(b->GetPivot().x, 20.0f);
  theInterface.ApplyTool({0, 1, 0}, true, true);
  EXPECT_EQ(Status(), "Rotating Da Object");
  // The turn goes into every member's group rotation, while a's own x rotation of 0.25 stays.
  for (CSGObject* member : {a, b}) EXPECT_EQ(member->GetGroupRotation().y, 1.0f);
  EXPECT_EQ(a->GetRotation().x, 0.25f);
  EXPECT_EQ(theInterface.GetCurrentTool()->GetPivot().y, 1.0f);
}

// Model objects follow group rotations; they are loaded onto the device.
class RotateModelsTest : public RotateObjectControlTest {
 protected:
  void SetUp() override {
    RotateObjectControlTest::SetUp();
    ASSERT_TRUE(StartViews());
  }
  static Vector3 BoxCentre(BaseObject* object) {
    return (object->GetAABB()->GetMin() + object->GetAABB()->GetMax()) * 0.5f;
  }
  // The world vertices of every model object of the scene, by name (an undo brings back
  // copies).
  static std::map<std::string, std::vector<Vector3>> DrawnModels() {
    std::map<std::string, std::vector<Vector3>> drawn;
    for (BaseObject* object : SceneObjects("ModelObject"))
      drawn[object->GetName()] = static_cast<ModelObject*>(object)->GetWorldMesh().vertices;
    return drawn;
  }
};

TEST_F(RotateModelsTest, AGroupTurnsEveryMemberAboutTheGroupCentre) {
  ModelObject* left = AddModel({-10, 0, 0});
  ModelObject* right = AddModel({10, 0, 0});
  theGroupManager.CreateGroup({left, right});
  SelectThenChoose({left}, kRotateTool);
  // Two kQuarter is the turn that carries the members from x ±10 to z ±10, as checked below.
  theInterface.ApplyTool({0, 2 * kQuarter, 0}, true, true);
  EXPECT_EQ(Status(), "Rotating Da Object");
  for (ModelObject* member : {left, right}) {
    EXPECT_EQ(member->GetGroupRotation().y, 2 * kQuarter);
    EXPECT_EQ(member->GetRotation().y, 0.0f);
    // About the group centre at the origin, both box centres end on the z axis, one at +10 and one
    // at -10.
    EXPECT_NEAR(BoxCentre(member).x, 0.0f, 0.01f);
    EXPECT_NEAR(std::abs(BoxCentre(member).z), 10.0f, 0.01f);
    // Each turned member can still be found in the octree.
    EXPECT_NE(theOctTree.FindNode(member), nullptr);
  }
  EXPECT_NEAR(BoxCentre(left).z, -BoxCentre(right).z, 0.01f);
}

using Drawn = std::map<std::string, std::vector<Vector3>>;

float LargestDifference(const Drawn& a, const Drawn& b) {
  // A difference in names or vertex counts returns 1e30, so every tolerance check fails; otherwise
  // the result is the largest difference on any axis of any vertex.
  if (a.size() != b.size()) return 1e30f;
  float largest = 0;
  for (const auto& [name, vertices] : a) {
    if (!b.count(name) || b.at(name).size() != vertices.size()) return 1e30f;
    for (size_t i = 0; i < vertices.size(); ++i) {
      const Vector3 d = vertices[i] - b.at(name)[i];
      largest = std::max({largest, std::abs(d.x), std::abs(d.y), std::abs(d.z)});
    }
  }
  return largest;
}

// Two cubes either side of the origin: the centre of their boxes stays at the origin however
// the group turns about x, so two turns about x make one turn by their sum.
TEST_F(RotateModelsTest, TakingATurnedGroupAgainMovesNothingAndTheNextTurnAddsToTheFirst) {
  ModelObject* left = AddModel({-10, 0, 0});
  ModelObject* right = AddModel({10, 0, 0});
  // Left's own y rotation of 0.7 must survive the group turns.
  left->SetRotation(0, 0.7f, 0);
  theGroupManager.CreateGroup({left, right});
  const auto unturned = DrawnModels();
  SelectThenChoose({left}, kRotateTool);
  theInterface.ApplyTool({0.5f, 0, 0}, true, true);
  const auto firstTurn = DrawnModels();

  // Choosing the tool again through the other member shows 0 and moves nothing, so the next 0.5
  // must add to the first turn.
  SelectThenChoose({right}, kRotateTool);
  EXPECT_EQ(theStatusLine.GetFieldValues().x, 0.0f);
  EXPECT_EQ(LargestDifference(DrawnModels(), firstTurn), 0.0f);
  theInterface.ApplyTool({0.5f, 0, 0}, true, true);
  EXPECT_EQ(Status(), "Rotating Da Object");
  const auto secondTurn = DrawnModels();

  // Each undo and redo steps back or forward by one turn; undo brings back copies, so the vertices
  // are compared within a tolerance.
  theInterface.SelectTool(kUndo);
  EXPECT_LT(LargestDifference(DrawnModels(), firstTurn), 1e-4f);
  theInterface.SelectTool(kUndo);
  EXPECT_LT(LargestDifference(DrawnModels(), unturned), 1e-4f);
  theInterface.SelectTool(kRedo);
  EXPECT_LT(LargestDifference(DrawnModels(), firstTurn), 1e-4f);
  theInterface.SelectTool(kRedo);
  EXPECT_LT(LargestDifference(DrawnModels(), secondTurn), 1e-4f);

  // The same group turned by the sum at once.
  theInterface.SelectTool(kUndo);
  theInterface.SelectTool(kUndo);
  // The undo replaced the members with copies, so a member is found again from the scene rather
  // than through `left`.
  SelectThenChoose({SceneObjects("ModelObject").front()}, kRotateTool);
  theInterface.ApplyTool({1.0f, 0, 0}, true, true);
  EXPECT_LT(LargestDifference(DrawnModels(), secondTurn), 1e-3f);
}

}  // namespace
