#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/Interface.h"
#include "scene/GroupManager.h"
#include "scene/InsertObjectBox.h"
#include "scene/UndoManager.h"
#include "tests/editor/ToolFixture.h"
#include "tests/scene/SceneInvariants.h"
#include "tests/support/AssertionRecorder.h"

namespace {

// Palette buttons.
constexpr int kBrush = 15, kLight = 16, kStart = 17, kWayPoint = 18, kUndo = 19, kRedo = 20, kGroup = 21,
              kUngroup = 22;
const char kCube[] = "c:\\Pelloq\\Dravik\\models\\cube.j";

// Undo and redo with places, groups and deletes as a user makes them: the group table's own
// check runs at every change and restore, and the scene is checked after every step, so no
// state on the way may leave an object of the scene without an allocated entry of its own.
class UndoGroupTableTest : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    ASSERT_TRUE(StartViews());
    // The marker's entry, as the editor registers it at start-up.
    theInsertObjectBox.RegisterWithGroupManager();
  }
  // Places with a palette tool at x along the floor; a brush comes from the cube file.
  void Place(int tool, float x) {
    if (tool == kBrush) answers = {kCube};
    theInterface.SelectTool(tool);
    theInterface.GetCurrentTool()->PlaceAt(x, 0, 0);
    Checked(std::string("place ") + std::to_string(tool));
  }
  void Choose(int id, const std::string& step) {
    theInterface.SelectTool(id);
    Checked(step);
  }
  // Selects each object's group, the first anew.
  void Select(const std::vector<BaseObject*>& objects) {
    theInterface.DeselectAll();
    for (BaseObject* object : objects) theInterface.SelectObject(object, true);
  }
  BaseObject* Last(const char* typeName) { return SceneObjects(typeName).back(); }
  void Checked(const std::string& step) {
    for (const std::string& failure : assertions.failures) ADD_FAILURE() << step << ": " << failure;
    assertions.failures.clear();
    for (const std::string& violation : SceneInvariantViolations()) ADD_FAILURE() << step << ": " << violation;
  }

  testing_support::AssertionRecorder assertions;
};

// The starting point placed after a group takes the entry that undoing the group frees; redo
// must not link it into the group that entry becomes again.
TEST_F(UndoGroupTableTest, AnObjectPlacedAfterAGroupKeepsItsOwnEntryThroughUndoAndRedo) {
  Place(kBrush, 10);
  Place(kLight, 20);
  Select({Last("CSGObject"), Last("Light Object")});
  Choose(kGroup, "group");
  Place(kStart, 30);
  for (int round = 0; round < 2; ++round) {
    Choose(kUndo, "undo");
    Choose(kRedo, "redo");
  }
  EXPECT_EQ(Members(Last("CSGObject")).size(), 2u);
  EXPECT_EQ(Members(Last("StartingPoint Object")).size(), 1u);
}

// A waypoint placed after an ungroup takes the freed group entry; undoing the ungroup brings
// the group back on that entry.
TEST_F(UndoGroupTableTest, AnObjectPlacedAfterAnUngroupKeepsItsOwnEntryWhenTheGroupComesBack) {
  Place(kBrush, 10);
  Place(kBrush, 20);
  Place(kLight, 30);
  Select({Last("Light Object")});
  theInterface.DeleteSelected();
  Checked("delete");
  std::vector<BaseObject*> brushes = SceneObjects("CSGObject");
  Select(brushes);
  Choose(kGroup, "group");
  Select({brushes.front()});
  Choose(kUngroup, "ungroup");
  Choose(kRedo, "redo");
  Place(kWayPoint, 40);
  Choose(kUndo, "undo");
  EXPECT_EQ(Members(SceneObjects("CSGObject").front()).size(), 2u);
  EXPECT_EQ(Members(Last("WayPoint Object")).size(), 1u);
  Choose(kRedo, "redo");
  Choose(kUndo, "undo");
  Choose(kUndo, "undo");
}

}  // namespace
