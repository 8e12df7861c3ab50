/*
 * Tests the light, starting-point and waypoint tools. Each places its entity where a click lands
 * and adds no undo level. A second starting point moves the first one instead of adding another.
 * Waypoints beyond the table stay in the scene with a warning.
 */
#include "editor/EnterEntityPos.h"

#include "editor/Interface.h"
#include "editor/XYZControl.h"
#include "scene/WayPointObject.h"
#include "tests/editor/ToolFixture.h"

namespace {

// Tool ids as SelectTool takes them.
constexpr int kLightTool = 16, kStartTool = 17, kWayPointTool = 18;

// Entities load their marker models onto the device, so these tests run with the views.
class EnterEntityPosTest : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    // A failed start ends the test before its body runs.
    ASSERT_TRUE(StartViews());
  }
};

TEST_F(EnterEntityPosTest, EachKindIsPlacedAtTheClickWithoutUndo) {
  struct Case {
    int tool;
    const char* typeName;
  };
  const Case cases[] = {{kLightTool, "Light Object"}, {kStartTool, "StartingPoint Object"}, {kWayPointTool, "WayPoint Object"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeName);
    theInterface.SelectTool(c.tool);
    EXPECT_EQ(Status(), "Enter Entity Position Tool Selected");
    const int states = RecordedStates();
    // From (0, 10, 0) along -z into empty space: the entity goes 60 units out, to z = -60 at y =
    // 10.
    theInterface.ClickAt({0, 10, 0}, {0, 0, -1}, false);
    const std::vector<BaseObject*> placed = SceneObjects(c.typeName);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->GetPosition().z, -60.0f);
    EXPECT_EQ(placed[0]->GetPosition().y, 10.0f);
    EXPECT_EQ(RecordedStates(), states);
  }
  // Only the waypoint pass of the loop adds to the count.
  EXPECT_EQ(WayPointObject::wayPointCount, 1);
}

TEST_F(EnterEntityPosTest, ASecondStartingPointMovesTheFirst) {
  theInterface.SelectTool(kStartTool);
  // PlaceAt is called directly, skipping the pick ray.
  theInterface.GetCurrentTool()->PlaceAt(10, 0, 0);
  BaseObject* first = SceneObjects("StartingPoint Object").at(0);
  theInterface.GetCurrentTool()->PlaceAt(-20, 5, 30);
  const std::vector<BaseObject*> starts = SceneObjects("StartingPoint Object");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], first);
  EXPECT_EQ(first->GetPosition().x, -20.0f);
  EXPECT_EQ(first->GetPosition().z, 30.0f);

  // The marker (10 units wide) fits at x = 94.5, the starting point (12 units) would not: it
  // stays where it was.
  theInterface.GetCurrentTool()->PlaceAt(94.5f, 0, 0);
  EXPECT_EQ(Status(), "Unable to add object into octtree");
  EXPECT_EQ(first->GetPosition().x, -20.0f);
  // The refused move leaves the starting point in the octree at its old place.
  EXPECT_TRUE(first->IsInOctTree());
}

TEST_F(EnterEntityPosTest, TheWayPointPastTheTableStaysInTheSceneWithAWarning) {
  theInterface.SelectTool(kWayPointTool);
  // One more than the table holds, on a grid 10 wide with 8-unit steps from -40, so no two
  // overlap.
  for (int i = 0; i < WayPointObject::kMaxWayPoints + 1; ++i)
    theInterface.GetCurrentTool()->PlaceAt(static_cast<float>(i % 10) * 8 - 40, 0, static_cast<float>(i / 10) * 8 - 40);
  EXPECT_EQ(Status(), "Warning Exceeded waypoint max");
  EXPECT_EQ(SceneObjects("WayPoint Object").size(), 101u);
  // The count stops at the maximum, while the 101st waypoint is still in the scene.
  EXPECT_EQ(WayPointObject::wayPointCount, WayPointObject::kMaxWayPoints);
}

}  // namespace
