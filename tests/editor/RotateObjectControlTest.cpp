#include "editor/RotateObjectControl.h"

#include <cmath>

#include "editor/Interface.h"
#include "editor/XYZControl.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "tests/editor/ToolFixture.h"

namespace {

constexpr int kRotateTool = 12;
constexpr float kQuarter = 0.7853982f;

class RotateObjectControlTest : public ToolFixture {};

TEST_F(RotateObjectControlTest, OneObjectTakesTheEntryAsItsOwnRotation) {
  CSGObject* brush = AddBrush({-2, -1, -1}, {2, 1, 1});
  brush->SetRotation(0.5f, 0, 0);
  SelectThenChoose({brush}, kRotateTool);
  EXPECT_EQ(Status(), "Rotate Tool Selected");
  EXPECT_EQ(theStatusLine.GetFieldValues().x, 0.5f);
  theInterface.ApplyTool({0, 1.5f, 0}, true, true);
  EXPECT_EQ(Status(), "Rotating Da Object");
  EXPECT_EQ(brush->GetRotation().y, 1.5f);
  EXPECT_EQ(brush->GetRotation().x, 0.0f);
  EXPECT_EQ(brush->GetGroupRotation().y, 0.0f);
  // Turned a quarter about y, the long side now lies along z.
  EXPECT_NEAR(brush->GetAABB()->GetMax().z, 2.0f, 0.2f);
}

TEST_F(RotateObjectControlTest, ATurnThatWouldLeaveTheCubeIsRefused) {
  CSGObject* brush = AddBrush({91, -4, -4}, {99, 4, 4});
  const PoseBits before(brush);
  SelectThenChoose({brush}, kRotateTool);
  theInterface.ApplyTool({0, kQuarter, 0}, true, true);
  EXPECT_EQ(Status(), "Cannot Rotate Object out of the OctTree");
  EXPECT_TRUE(PoseBits(brush) == before);
  EXPECT_EQ(theStatusLine.GetFieldValues().y, 0.0f);
}

TEST_F(RotateObjectControlTest, AGroupTurnsAboutItsCentreFromNoRotation) {
  CSGObject* a = AddBrush({-11, -1, -1}, {-9, 1, 1});
  CSGObject* b = AddBrush({29, -1, -1}, {31, 1, 1});
  a->SetRotation(0.25f, 0, 0);
  theGroupManager.CreateGroup({a, b});
  SelectThenChoose({b}, kRotateTool);
  EXPECT_EQ(theStatusLine.GetFieldValues().x, 0.0f);
  // The pivot is the offset from the group centre (10, 0, 0).
  EXPECT_EQ(a->GetPivot().x, -20.0f);
  EXPECT_EQ(b->GetPivot().x, 20.0f);
  theInterface.ApplyTool({0, 1, 0}, true, true);
  EXPECT_EQ(Status(), "Rotating Da Object");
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
};

TEST_F(RotateModelsTest, AGroupTurnsEveryMemberAboutTheGroupCentre) {
  ModelObject* left = AddModel({-10, 0, 0});
  ModelObject* right = AddModel({10, 0, 0});
  theGroupManager.CreateGroup({left, right});
  SelectThenChoose({left}, kRotateTool);
  theInterface.ApplyTool({0, 2 * kQuarter, 0}, true, true);
  EXPECT_EQ(Status(), "Rotating Da Object");
  for (ModelObject* member : {left, right}) {
    EXPECT_EQ(member->GetGroupRotation().y, 2 * kQuarter);
    EXPECT_EQ(member->GetRotation().y, 0.0f);
    EXPECT_NEAR(BoxCentre(member).x, 0.0f, 0.01f);
    EXPECT_NEAR(std::abs(BoxCentre(member).z), 10.0f, 0.01f);
    EXPECT_NE(theOctTree.FindNode(member), nullptr);
  }
  EXPECT_NEAR(BoxCentre(left).z, -BoxCentre(right).z, 0.01f);
}

}  // namespace
