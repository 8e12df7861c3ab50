#include "editor/Interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compiler/MyBspCompiler.h"
#include "editor/XYZControl.h"
#include "panel/RollOut.h"
#include "panel/ScrollView.h"
#include "platform/ui/Application.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/InsertObjectBox.h"
#include "scene/LightObject.h"
#include "scene/OctTree.h"
#include "scene/UndoManager.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestDrives.h"

namespace {

using Objects = std::list<BaseObject*>;

class InterfaceTest : public EditorFixture {
 protected:
  void TearDown() override {
    thePropertyPanel.Clear();
    thePropertyPanel.DestroyWindow();
    EditorFixture::TearDown();
  }
  // The panel inside the client window, so selecting shows rows that name the object.
  void ShowPanel() {
    ASSERT_TRUE(client.Create("client", ui::WS_OVERLAPPED, ui::Rect(0, 0, 800, 600), nullptr, 0));
    ASSERT_TRUE(thePropertyPanel.Create(ui::Rect(600, 36, 800, 535), ui::Size{200, 1000}, &client));
  }
  static bool PanelNames(const BaseObject* object) {
    for (int row = 0; row < thePropertyPanel.GetControlCount(); ++row)
      if (thePropertyPanel.GetRow(row).userData == object) return true;
    return false;
  }
  static Objects Selection() { return theInterface.GetSelection(); }
  // Two brushes pasted as copies of a and b: both listed, one group.
  static Objects PasteTwo(BaseObject* a, BaseObject* b) {
    theInterface.SelectObject(a, false);
    theInterface.SelectObject(b, true);
    theInterface.Copy();
    theInterface.Paste();
    return Selection();
  }
};

TEST_F(InterfaceTest, PlainClicksSelectOneGroupAndShiftClicksAddOrRemoveGroups) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  CSGObject* c = AddBrush(Vector3(20, 0, 0), Vector3(22, 2, 2));
  a->SetName("alpha");
  theInterface.SelectObject(a, false);
  EXPECT_EQ(Selection(), Objects{a});
  EXPECT_TRUE(a->IsSelected());
  EXPECT_EQ(Status(), "Selected object alpha");
  theInterface.SelectObject(b, true);
  theInterface.SelectObject(c, true);
  EXPECT_EQ(Selection(), (Objects{a, b, c}));
  theStatusLine.SetStatusText("");
  theInterface.SelectObject(a, false);  // the first listed object again: nothing at all
  EXPECT_EQ(Selection(), (Objects{a, b, c}));
  EXPECT_EQ(Status(), "");
  theInterface.SelectObject(b, true);  // Shift on a selected object deselects its group
  EXPECT_EQ(Selection(), (Objects{a, c}));
  EXPECT_FALSE(b->IsSelected());
  EXPECT_EQ(theInterface.GetLastSelected(), b);
  theInterface.SelectObject(c, false);
  EXPECT_EQ(Selection(), Objects{c});
  EXPECT_FALSE(a->IsSelected());
  theInterface.DeselectAll();
  EXPECT_TRUE(Selection().empty());
  EXPECT_FALSE(c->IsSelected());
}

TEST_F(InterfaceTest, ClickingAnotherMemberOfTheSelectedGroupSelectsTheGroupThroughIt) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  b->SetName("beta");
  theGroupManager.CreateGroup({a, b});
  theInterface.SelectObject(a, false);
  theInterface.SelectObject(b, false);
  EXPECT_EQ(Selection(), Objects{b});
  EXPECT_TRUE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_EQ(Status(), "Selected object beta");
}

// After a paste of two both clones are listed though they form one group: Shift-clicking one
// must drop both entries, or a later Delete removes the group the user deselected.
TEST_F(InterfaceTest, ShiftClickDeselectingAGroupDropsEveryListedEntryOfIt) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  const Objects pasted = PasteTwo(a, b);
  ASSERT_EQ(pasted.size(), 2u);
  theInterface.SelectObject(pasted.front(), true);
  EXPECT_TRUE(Selection().empty());
  theInterface.DeleteSelected();
  EXPECT_EQ(Status(), "Cannot delete no object selected");
  EXPECT_EQ(SceneCount(), 4);
}

// The same two clones: Copy and Delete take the group once, so nothing is copied or
// destroyed twice.
TEST_F(InterfaceTest, CopyAndDeleteTakeEachGroupOnceWhenSeveralOfItsMembersAreListed) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  const Objects pasted = PasteTwo(a, b);
  theInterface.Copy();
  EXPECT_EQ(theInterface.GetClipboard().size(), 2u);
  theInterface.DeleteSelected();
  EXPECT_EQ(SceneCount(), 2);
  EXPECT_TRUE(InScene(a));
  EXPECT_TRUE(InScene(b));
  ExpectSound("after the delete");
  theUndoManager.Undo();
  EXPECT_EQ(SceneCount(), 4);
  theUndoManager.Redo();
  EXPECT_EQ(SceneCount(), 2);
}

TEST_F(InterfaceTest, PastedCopiesAreNamedAfterWhatWasCopiedAndFormOneUndoableGroup) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  a->SetName("alpha");
  b->SetName("beta");
  const Objects first = PasteTwo(a, b);
  EXPECT_EQ(Status(), "Pasted Items");
  std::vector<std::string> names;
  for (BaseObject* object : first) names.push_back(object->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"CopyOfalpha", "CopyOfbeta"}));
  EXPECT_EQ(Members(first.front()).size(), 2u);
  EXPECT_TRUE(first.front()->GetPosition().IsEqual(a->GetPosition()));
  theInterface.Paste();  // a second, independent set
  EXPECT_EQ(SceneCount(), 6);
  theInterface.Copy();  // copying a pasted copy prefixes once more
  theInterface.Paste();
  EXPECT_STREQ(Selection().front()->GetName(), "CopyOfCopyOfalpha");
  theUndoManager.Undo();  // the grouping of the pasted set
  theUndoManager.Undo();  // the paste
  EXPECT_EQ(SceneCount(), 6);
  ExpectSound("undone paste");
}

// The panel after a paste shows the pasted set once: a single copy's own block, or the block of
// the group that two copies form.
TEST_F(InterfaceTest, APasteShowsThePastedSetsPanelBlockOnce) {
  ShowPanel();
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  auto titles = [] {
    std::vector<std::string> shown;
    for (const auto& group : thePropertyPanel.GetRollOut()->GetGroups()) shown.push_back(group->title);
    return shown;
  };
  const std::vector<std::string> brush = {"CSG Operations", "Rendering Operations", "Texturing Operations",
                                          "Selection Options"};
  auto block = [&](const char* name) {
    std::vector<std::string> expected{name};
    expected.insert(expected.end(), brush.begin(), brush.end());
    return expected;
  };
  theInterface.SelectObject(a, false);
  theInterface.Copy();
  theInterface.Paste();
  EXPECT_EQ(titles(), block("Name of Object"));
  BaseObject* copy = Selection().front();
  for (int row = 0; row < thePropertyPanel.GetControlCount(); ++row)
    EXPECT_EQ(thePropertyPanel.GetRow(row).userData, copy) << row;

  PasteTwo(a, b);
  EXPECT_EQ(titles(), block("Name of Group"));
}

TEST_F(InterfaceTest, CopyOfLightsOnlyPastesNothingButStillRecordsALevel) {
  LightObject* light = AddLight(Vector3(0, 0, 0));
  ASSERT_NE(light, nullptr);
  theInterface.SelectObject(light, false);
  theInterface.Copy();
  EXPECT_EQ(Status(), "Copyed Items");
  EXPECT_EQ(theInterface.GetClipboard(), Objects{nullptr});
  const int level = theUndoManager.Current();
  theInterface.Paste();
  EXPECT_EQ(Status(), "Pasted Items");
  EXPECT_EQ(theUndoManager.Current(), level + 1);
  EXPECT_EQ(SceneCount(), 1);
}

// A clone the octree refuses is destroyed, left out of the selection and the undo record,
// and reported; the rest of the paste goes on.
TEST_F(InterfaceTest, ACloneTheOctTreeRefusesIsDroppedAndReported) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  theInterface.SelectObject(a, false);
  theInterface.SelectObject(b, true);
  theInterface.Copy();
  theInterface.GetClipboard().front()->SetPosition(Vector3(500, 0, 0), false);
  theInterface.Paste();
  ASSERT_EQ(Selection().size(), 1u);
  EXPECT_STREQ(Selection().front()->GetName(), (std::string("CopyOf") + b->GetName()).c_str());
  EXPECT_EQ(SceneCount(), 3);
  EXPECT_EQ(theUndoManager.Level(theUndoManager.Current()).snapshots[0].size(), 2u);  // clone + table
  theUndoManager.Undo();
  EXPECT_EQ(SceneCount(), 2);
  ExpectSound("undone paste");
}

TEST_F(InterfaceTest, RefusedAndEmptyCommandsReportAndChangeNothing) {
  struct Case {
    const char* what;
    void (*command)();
    const char* status;
  };
  const Case cases[] = {
      {"delete", [] { theInterface.DeleteSelected(); }, "Cannot delete no object selected"},
      {"ungroup", [] { theInterface.Group(false); }, "No Group to Ungroup"},
      {"copy", [] { theInterface.Copy(); }, "No items to copy"},
      {"paste", [] { theInterface.Paste(); }, "Nothing to Paste"},
  };
  for (const Case& c : cases) {
    theStatusLine.SetStatusText("");
    c.command();
    EXPECT_EQ(Status(), c.status) << c.what;
  }
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  theInterface.SelectObject(a, false);
  theInterface.SelectObject(b, true);
  theInterface.Group(false);
  EXPECT_EQ(Status(), "Selected objects not a Group, Can't ungroup");
  theInterface.Group(true);
  EXPECT_EQ(Status(), "Grouping the Group");
  EXPECT_EQ(Selection(), Objects{a});
  EXPECT_TRUE(b->IsSelected());
  theInterface.Group(false);
  EXPECT_EQ(Status(), "UnGrouping the Group");
  EXPECT_EQ(Selection(), (Objects{a, b}));
  EXPECT_EQ(SceneCount(), 2);
}

TEST_F(InterfaceTest, ADeleteSetWithoutSceneObjectsIsRefusedAndTheSelectionStays) {
  theInsertObjectBox.RegisterWithGroupManager();
  theInterface.SelectObject(&theInsertObjectBox, false);
  theInterface.DeleteSelected();
  EXPECT_EQ(Status(), "There are not any objects to delete");
  EXPECT_EQ(Selection(), Objects{&theInsertObjectBox});
}

// A light first in the set no longer makes the delete final when an undoable member is in it:
// destroying the brush that a level names would crash the next undo.
TEST_F(InterfaceTest, ADeleteIsUndoableWhenAnyMemberIsOrTheRingStillNamesOne) {
  LightObject* light = AddLight(Vector3(0, 0, 0));
  ASSERT_NE(light, nullptr);
  CSGObject* brush = PlaceBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  theGroupManager.CreateGroup({light, brush});
  theInterface.SelectObject(light, false);
  const int level = theUndoManager.Current();
  theInterface.DeleteSelected();
  EXPECT_EQ(SceneCount(), 0);
  EXPECT_EQ(theUndoManager.Current(), level + 1);
  theUndoManager.Undo();
  EXPECT_EQ(SceneCount(), 2);
  theUndoManager.Undo();  // the grouping
  theUndoManager.Undo();  // the brush's creation
  EXPECT_EQ(SceneCount(), 1);
  for (int i = 0; i < 3; ++i) theUndoManager.Redo();
  EXPECT_EQ(SceneCount(), 0);
  ExpectSound("redone delete");
}

TEST_F(InterfaceTest, ADeleteOfLightsOnlyIsFinal) {
  LightObject* light = AddLight(Vector3(0, 0, 0));
  ASSERT_NE(light, nullptr);
  theInterface.SelectObject(light, false);
  const int level = theUndoManager.Current();
  theInterface.DeleteSelected();
  EXPECT_EQ(SceneCount(), 0);
  EXPECT_EQ(theUndoManager.Current(), level);
  EXPECT_EQ(theInterface.GetLastSelected(), nullptr);
}

// The set is deselected and the panel cleared before anything leaves the scene; a member the
// octree cannot remove stays alive and unrecorded, and the rest is still deleted.
TEST_F(InterfaceTest, AMemberTheOctTreeCannotRemoveStaysAndIsLeftOutOfTheRecord) {
  ShowPanel();
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  auto* loose = new CSGObject;
  loose->RegisterWithGroupManager();
  theGroupManager.CreateGroup({a, loose});
  theInterface.SelectObject(a, false);
  ASSERT_TRUE(PanelNames(a));
  theInterface.DeleteSelected();
  EXPECT_EQ(Status(), std::string("Cannot remove object to be deleted from octtree, aborting delete").substr(0, 49));
  EXPECT_FALSE(InScene(a));
  EXPECT_FALSE(loose->IsSelected());
  EXPECT_EQ(thePropertyPanel.GetControlCount(), 0);
  const UndoLevel& level = theUndoManager.Level(theUndoManager.Current());
  EXPECT_EQ(std::count(level.snapshots[0].begin(), level.snapshots[0].end(), loose), 0);
  EXPECT_EQ(std::count(level.snapshots[0].begin(), level.snapshots[0].end(), a), 1);
  delete loose;
}

// Whatever destroys an object (here the octree's reset, as a scene load does) takes it out of
// the selection, the tool's list, the last selection and the panel.
TEST_F(InterfaceTest, ADestroyedObjectLeavesEveryListThatNamedIt) {
  ShowPanel();
  RecordingTool* tool = InstallTool();
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  theInterface.SelectObject(a, false);
  ASSERT_EQ(tool->GetObjects(), Objects{a});
  ASSERT_TRUE(PanelNames(a));
  theOctTree.Reset();
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(theInterface.GetLastSelected(), nullptr);
  EXPECT_TRUE(tool->GetObjects().empty());
  EXPECT_EQ(thePropertyPanel.GetControlCount(), 0);
  theInterface.ApplyTool(Vector3(1, 0, 0), true, true);  // reaches no object
}

// After an undo the ring holds the objects that were selected: nothing may stay marked, listed
// or shown in the panel.
TEST_F(InterfaceTest, RefreshAfterUndoClearsThePanelAndEveryMark) {
  ShowPanel();
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  MoveGroup(a, Vector3(1, 0, 0));
  theInterface.SelectObject(a, false);
  theUndoManager.Undo();
  theInterface.RefreshAfterUndo();
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(thePropertyPanel.GetControlCount(), 0);
  theOctTree.BeginIteration();
  BaseObject* object = nullptr;
  while (theOctTree.GetNextObject(&object)) EXPECT_FALSE(object->IsSelected());
}

TEST_F(InterfaceTest, ClickAtPlacesSixtyUnitsOutOrFiveBeforeTheHitAndSelectsIt) {
  RecordingTool* tool = InstallTool();
  theInterface.ClickAt(Vector3(-50, 1, 1), Vector3(1, 0, 0), false);
  ASSERT_EQ(tool->placed.size(), 1u);
  EXPECT_TRUE(tool->placed[0].IsEqual(Vector3(10, 1, 1)));
  EXPECT_TRUE(Selection().empty());
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  theInterface.ClickAt(Vector3(-50, 1, 1), Vector3(2, 0, 0), false);  // t counts along x
  ASSERT_EQ(tool->placed.size(), 2u);
  EXPECT_NEAR(tool->placed[1].x, -50 + 2 * (25 - 5), 1e-3);
  EXPECT_EQ(Selection(), Objects{a});
  EXPECT_EQ(tool->GetObjects(), Objects{a});
  theInterface.ClickAt(Vector3(1, 50, 1), Vector3(0, -1, 0), false);  // no x motion: 60 units
  EXPECT_TRUE(tool->placed[2].IsEqual(Vector3(1, -10, 1)));
}

// A click marks the polygon under the cursor on the object it selects, and no polygon of the
// brushes its ray passes on the way (the floor under a box); a mark goes when its brush is
// deselected, and outlives the brief deselection of a click on another member of its group.
TEST_F(InterfaceTest, ClicksMarkThePolygonUnderTheCursorOnTheObjectClickedOnly) {
  CSGObject* floor = AddBrush(Vector3(-50, -2, -50), Vector3(50, 0, 50));
  CSGObject* box = AddBrush(Vector3(-2, 0, -2), Vector3(2, 4, 2));
  // The direction of the marked polygon's normal, (0, 0, 0) for none.
  auto marked = [](CSGObject* brush) {
    const int polygon = brush->GetSelectedPolygon();
    if (polygon < 0) return Vector3(0, 0, 0);
    const Vector3 n = brush->Brush().worldPolygons[polygon].normal;
    return Vector3(std::round(n.x), std::round(n.y), std::round(n.z));
  };
  const Vector3 none(0, 0, 0), up(0, 1, 0), east(1, 0, 0);
  auto clickDown = [](float x, float z, bool shift) { theInterface.ClickAt(Vector3(x, 40, z), Vector3(0, -1, 0), shift); };

  clickDown(0.5f, 0.3f, false);  // the box, seen from above, standing on the floor
  EXPECT_EQ(Selection(), Objects{box});
  EXPECT_TRUE(marked(box).IsEqual(up));
  EXPECT_TRUE(marked(floor).IsEqual(none));
  theInterface.ClickAt(Vector3(20, 2, 0.3f), Vector3(-1, 0, 0), false);  // the box again, its side
  EXPECT_TRUE(marked(box).IsEqual(east));
  clickDown(30, 30, true);  // Shift adds the floor; the box keeps its mark
  EXPECT_TRUE(marked(floor).IsEqual(up));
  EXPECT_TRUE(marked(box).IsEqual(east));
  theInterface.DeselectAll();
  EXPECT_TRUE(marked(floor).IsEqual(none));
  EXPECT_TRUE(marked(box).IsEqual(none));

  theGroupManager.CreateGroup({box, floor});
  clickDown(0.5f, 0.3f, false);  // selects the group through the box
  clickDown(30, 30, false);      // another member of the selected group
  EXPECT_TRUE(marked(floor).IsEqual(up));
  EXPECT_TRUE(marked(box).IsEqual(none));
  clickDown(30, 30, true);  // Shift on a selected member deselects the group
  EXPECT_TRUE(marked(floor).IsEqual(none));
}

TEST_F(InterfaceTest, ApplyToolTakesDeltasFromThePivotAndShowsTheValueUnlessQuiet) {
  theInterface.ApplyTool(Vector3(1, 2, 3), true, false);  // no tool: nothing
  EXPECT_FALSE(theStatusLine.IsEnabled());
  RecordingTool* tool = InstallTool();
  tool->pivot = Vector3(10, 0, 0);
  theInterface.ApplyTool(Vector3(1, 2, 3), false, false);
  ASSERT_EQ(tool->applied.size(), 1u);
  EXPECT_TRUE(tool->applied[0].IsEqual(Vector3(11, 2, 3)));
  EXPECT_TRUE(theStatusLine.GetFieldValues().IsEqual(Vector3(11, 2, 3)));
  theInterface.ApplyTool(Vector3(4, 5, 6), true, true);
  EXPECT_TRUE(tool->applied[1].IsEqual(Vector3(4, 5, 6)));
  EXPECT_TRUE(theStatusLine.GetFieldValues().IsEqual(Vector3(11, 2, 3)));
}

// Without a compiled map the light maps are not written either, so the file beside the last
// exported map is never replaced on its own.
TEST_F(InterfaceTest, ExportAllWithoutACompiledMapWritesNeitherFile) {
  testing_support::WriteBytes("c:\\Pelloq\\Dravik\\textures\\LMTextures.tex", "old");
  testing_support::WriteBytes("c:\\Pelloq\\Dravik\\BSPMap.bsp", "old map");
  theInterface.ExportAll();
  EXPECT_EQ(testing_support::ReadBytes("c:\\Pelloq\\Dravik\\textures\\LMTextures.tex"), "old");
  EXPECT_EQ(testing_support::ReadBytes("c:\\Pelloq\\Dravik\\BSPMap.bsp"), "old map");
  EXPECT_EQ(boxes.texts().size(), 1u);
}

// A box's modal loop paints the views, which draw what a compile rebuilds: the compile's
// messages (here: nothing to compile) wait until it is over.
TEST_F(InterfaceTest, ACompileShowsItsMessagesWhenItHasFinished) {
  struct WatchingBoxes : testing_support::MessageBoxRecorder {
    std::vector<bool> compiling;
    int Show(const std::string& text, const std::string& caption, unsigned flags) override {
      compiling.push_back(theBspCompiler.busy);
      return MessageBoxRecorder::Show(text, caption, flags);
    }
  } watching;
  theInterface.CompileBsp();
  ASSERT_EQ(watching.texts().size(), 1u);
  EXPECT_NE(watching.texts()[0].find("nothing to compile"), std::string::npos);
  EXPECT_EQ(watching.compiling, std::vector<bool>{false});
}

// Where no light map can be made (here: no device), the compile and key C say so once each in
// a message and name on the status line the faces and polygons left without one.
TEST_F(InterfaceTest, ABakeThatCannotMakeLightMapsSaysHowManyGotNone) {
  AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  theInterface.CompileBsp();
  ASSERT_TRUE(theBspCompiler.HasTree());
  EXPECT_EQ(theBspCompiler.FacesWithoutLightmap(), theBspCompiler.faceCount);
  EXPECT_EQ(Status(), std::to_string(theBspCompiler.faceCount) + " faces have no light map: creation failed");
  theInterface.GenerateLightMaps();
  EXPECT_EQ(Status(), "12 polygons have no light map: creation failed");
  EXPECT_EQ(boxes.texts(), std::vector<std::string>(2, "Cannot create lightmap texture"));
}

TEST_F(InterfaceTest, CommandsOverViewsRunWithoutADevice) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  theInterface.SelectObject(a, false);
  theInterface.RenderAll();
  theInterface.ResetCameras();
  theInterface.ToggleHeadlights();
  theInterface.SetFocusPoint(Vector3(1, 1, 1), true);
  theInterface.Maximise(true);
  theInterface.Maximise(false);
  theInterface.Relayout();
  theInterface.SetActiveViewType('t');
  theInterface.SetViewsResizable(true);
  EXPECT_FALSE(theInterface.ForwardMouseMove(1, 0, {5, 5}));
  EXPECT_EQ(theInterface.GetDevice(), nullptr);
}

}  // namespace
