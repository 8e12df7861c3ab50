/*
 * Checks the base tool control through the editor fixture. Handing it one member of a group makes
 * it control the whole group and show that first object's name in the status info lines. It keeps
 * its pivot at that object, refuses PlaceAt and moves nothing on Apply. An empty set clears it and
 * leaves the status text alone. A second test shows that shift-selecting an ungrouped object while
 * a tool is installed merges both objects into one group, which the tool and the selection then
 * share.
 */
#include "editor/BaseControl.h"

#include <gtest/gtest.h>

#include "editor/Interface.h"
#include "editor/XYZControl.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "tests/editor/EditorFixture.h"

namespace {

using Objects = std::list<BaseObject*>;

class BaseControlTest : public EditorFixture {
 protected:
  // Formats every info row into a local buffer but returns only the first, the one the tests read
  // for the object name.
  static std::string FirstInfoLine() {
    char lines[XYZControl::kInfoLines][XYZControl::kInfoSize];
    theStatusLine.FormatInfoLines(lines);
    return lines[0];
  }
};

TEST_F(BaseControlTest, TheToolControlsTheWholeGroupOfTheFirstEntryAndShowsIt) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  a->SetName("alpha");
  theGroupManager.CreateGroup({a, b});
  BaseControl tool;
  tool.SetObjects({a});
  EXPECT_EQ(tool.GetObjects(), (Objects{a, b}));
  EXPECT_TRUE(tool.IsActive());
  EXPECT_EQ(FirstInfoLine(), "ObjectName:      alpha");
  EXPECT_TRUE(tool.GetPivot().IsEqual(Vector3(0, 0, 0)));
  EXPECT_FALSE(tool.PlaceAt(1, 2, 3));
  a->SetName("renamed");
  tool.Apply(Vector3(5, 5, 5));  // shows the first object again and moves nothing
  // The name is padded to a fixed width: "alpha" (5 characters) gets 6 spaces and "renamed" (7)
  // gets 4, so both lines are 22 characters long.
  EXPECT_EQ(FirstInfoLine(), "ObjectName:    renamed");
  // The brush spans (0,0,0) to (2,2,2), so its position is the centre (1,1,1); finding it there
  // shows Apply(5,5,5) moved nothing.
  EXPECT_TRUE(a->GetPosition().IsEqual(Vector3(1, 1, 1)));
  theStatusLine.SetStatusText("kept");
  tool.SetObjects({});
  EXPECT_TRUE(tool.GetObjects().empty());
  EXPECT_EQ(Status(), "kept");
}

// Shift-selecting a second group with any tool active merges the two groups into one.
TEST_F(BaseControlTest, SelectingTwoGroupsWithAToolForcesThemIntoOne) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  RecordingTool* tool = InstallTool();
  theInterface.SelectObject(a, false);
  theInterface.SelectObject(b, true);
  EXPECT_EQ(Status(), "Forcing objects into group for control");
  EXPECT_EQ(Members(a), (Objects{a, b}));
  EXPECT_EQ(tool->GetObjects(), (Objects{a, b}));
  EXPECT_EQ(theInterface.GetSelection(), (Objects{a, b}));
}

}  // namespace
