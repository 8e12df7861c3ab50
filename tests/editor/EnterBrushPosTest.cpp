/*
 * Tests the brush-placement tool as the editor drives it through theInterface. A click, either
 * ClickAt or a view's mouse events, places the insert marker and opens the file dialog. The
 * dialog's replies come from answers, and its requests are read back from requests. The chosen
 * file then becomes a CSGObject at the marker. Each test selects the tool and fills answers before
 * clicking, then checks the scene, the recorded undo levels, the group table, the status text and
 * the message boxes in boxes.
 */
#include "editor/EnterBrushPos.h"

#include "editor/Interface.h"
#include "editor/R3DWindow.h"
#include "platform/sys/Paths.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/InsertObjectBox.h"
#include "tests/editor/ToolFixture.h"
#include "tests/scene/ModelFixture.h"
#include "tests/support/TestDrives.h"

namespace {

// Tool ids as SelectTool takes them: undo and redo are run as tools too.
constexpr int kBrushTool = 15, kUndo = 19, kRedo = 20;
const char kCube[] = "c:\\Pelloq\\Dravik\\models\\cube.j";

class EnterBrushPosTest : public ToolFixture {
 protected:
  // A click along +x from the origin, through empty space: the marker goes 60 units out.
  static void ClickIntoSpace() { theInterface.ClickAt({0, 0, 0}, {1, 0, 0}, false); }
};

// The click goes from the origin along +x and hits nothing, so the marker, and with it the brush,
// lands at (60, 0, 0).
TEST_F(EnterBrushPosTest, AClickPlacesTheChosenBrushAtTheMarkerAsOneUndoLevel) {
  answers = {kCube};
  theInterface.SelectTool(kBrushTool);
  EXPECT_EQ(Status(), "Enter Brush Position Tool Selected");
  // Counted after SelectTool, so only the click's own levels show in the difference.
  const int states = RecordedStates();
  ClickIntoSpace();

  // One dialog per click: an open dialog for .j files, starting on the wildcard in the models
  // folder.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].open);
  EXPECT_EQ(requests[0].defaultExtension, "j");
  EXPECT_EQ(requests[0].fileName, "c:\\Pelloq\\Dravik\\models\\*.j");
  EXPECT_EQ(requests[0].flags, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT);
  EXPECT_EQ(requests[0].filter, "");
  std::vector<BaseObject*> brushes = SceneObjects("CSGObject");
  ASSERT_EQ(brushes.size(), 1u);
  EXPECT_GT(static_cast<CSGObject*>(brushes[0])->Brush().PolygonCount(), 0);
  EXPECT_EQ(brushes[0]->GetPosition().x, 60.0f);
  EXPECT_EQ(brushes[0]->GetPosition().y, 0.0f);
  // Exactly one new undo level for the whole placement.
  EXPECT_EQ(RecordedStates(), states + 1);
  // A readable file raises no message box.
  EXPECT_TRUE(boxes.texts().empty());

  theInterface.SelectTool(kUndo);
  EXPECT_TRUE(SceneObjects("CSGObject").empty());
  theInterface.SelectTool(kRedo);
  EXPECT_EQ(SceneObjects("CSGObject").size(), 1u);
}

// A click into empty space in the top view places the new brush 60 units down its pick ray.
TEST_F(EnterBrushPosTest, AClickInAViewPlacesSixtyUnitsAlongItsPickRay) {
  // Picking needs the device and the views.
  ASSERT_TRUE(StartViews());
  answers = {kCube};
  theInterface.SelectTool(kBrushTool);
  theInterface.SetActiveView(2);
  theInterface.RenderAll();  // a view picks through the camera of its last frame
  R3DWindow& view = View(2);
  // A point off the view's centre, 15 pixels right and 10 up.
  const ui::Point at{view.GetClientRect().Width() / 2 + 15, view.GetClientRect().Height() / 2 - 10};
  Vector3 origin, direction;
  // The ray is taken before the click, from the same last frame the click picks through, so origin
  // + 60 * direction is where the brush must land.
  ASSERT_TRUE(view.GetPickRay(at.x, at.y, &origin, &direction));
  view.OnLButtonDown(ui::MK_LBUTTON, at);
  view.OnLButtonUp(0, at);
  const std::vector<BaseObject*> brushes = SceneObjects("CSGObject");
  ASSERT_EQ(brushes.size(), 1u);
  const Vector3 expected = origin + direction * 60.0f;
  EXPECT_NEAR(brushes[0]->GetPosition().x, expected.x, 1e-3f);
  EXPECT_NEAR(brushes[0]->GetPosition().y, expected.y, 1e-3f);
  EXPECT_NEAR(brushes[0]->GetPosition().z, expected.z, 1e-3f);
}

// No answer is queued, so the dialog comes back with nothing, as a cancel does.
TEST_F(EnterBrushPosTest, CancelLeavesTheMarkerAtTheClickAndAddsNothing) {
  theInterface.SelectTool(kBrushTool);
  const int states = RecordedStates();
  const int entries = theGroupManager.Used();
  ClickIntoSpace();
  EXPECT_EQ(requests.size(), 1u);
  // The marker keeps the click's place at x = 60 even though no brush follows.
  EXPECT_TRUE(theInsertObjectBox.IsPlaced());
  EXPECT_EQ(theInsertObjectBox.GetPosition().x, 60.0f);
  EXPECT_TRUE(SceneObjects("CSGObject").empty());
  EXPECT_EQ(RecordedStates(), states);
  EXPECT_EQ(theGroupManager.Used(), entries);
}

// The refused brush and the group-table snapshot taken for it are both freed (the sanitizer
// build finds a leak).
TEST_F(EnterBrushPosTest, ABrushBiggerThanTheCubeIsRefusedAndLeavesNothingBehind) {
  // A 300-unit box that the octree refuses: status, scene, undo levels and group entries must all
  // stay as before.
  answers = {model_fixture::WriteBox("huge.j", {-150, -150, -150}, {150, 150, 150})};
  theInterface.SelectTool(kBrushTool);
  const int states = RecordedStates();
  const int entries = theGroupManager.Used();
  ClickIntoSpace();
  EXPECT_EQ(Status(), "Unable to add object into octtree");
  EXPECT_TRUE(SceneObjects("CSGObject").empty());
  EXPECT_EQ(RecordedStates(), states);
  EXPECT_EQ(theGroupManager.Used(), entries);
}

// The brush reports its own read error and is placed all the same, as one undo level.
TEST_F(EnterBrushPosTest, AFileThatCannotBeReadStillPlacesABrush) {
  // The dialog names a file that does not exist.
  answers = {"c:\\Pelloq\\Dravik\\models\\missing.j"};
  theInterface.SelectTool(kBrushTool);
  const int states = RecordedStates();
  ClickIntoSpace();
  const std::vector<BaseObject*> brushes = SceneObjects("CSGObject");
  ASSERT_EQ(brushes.size(), 1u);
  EXPECT_EQ(brushes[0]->GetPosition().x, 60.0f);
  EXPECT_EQ(RecordedStates(), states + 1);
  // The single box is the brush's own read error.
  EXPECT_EQ(boxes.texts().size(), 1u);
}

TEST_F(EnterBrushPosTest, ALongPathIsOpenedWhole) {
  std::string folders;
  // Six folder names of 50 letters and a separator each, 306 characters, so the whole path passes
  // the 320 the assert demands.
  for (int i = 0; i < 6; ++i) folders += std::string(50, static_cast<char>('a' + i)) + "\\";
  const std::string path = model_fixture::WriteBox((folders + "box.j").c_str(), {-2, -2, -2}, {2, 2, 2});
  ASSERT_GT(path.size(), 320u);
  answers = {path};
  theInterface.SelectTool(kBrushTool);
  ClickIntoSpace();
  const std::vector<BaseObject*> brushes = SceneObjects("CSGObject");
  ASSERT_EQ(brushes.size(), 1u);
  // A width of 4 matches the written box (-2 to 2), proving that the long path itself was read.
  EXPECT_NEAR(brushes[0]->GetAABB()->GetMax().x - brushes[0]->GetAABB()->GetMin().x, 4.0f, 1e-4f);
  EXPECT_TRUE(boxes.texts().empty());
}

// The dialog may leave another current directory behind; the brush tool puts the old one back,
// however long its name.
TEST_F(EnterBrushPosTest, TheCurrentDirectoryIsPutBackWholeAfterTheDialog) {
  // A 120-letter and a 150-letter folder make the current directory longer than 255 characters, as
  // the assert checks.
  const std::string deep = "c:\\Pelloq\\" + std::string(120, 'x') + "\\" + std::string(150, 'y');
  testing_support::MakeFolder(deep);
  ASSERT_TRUE(sys::SetCurrentDirectory(deep));
  const std::string before = sys::GetCurrentDirectory();
  ASSERT_GT(before.size(), 255u);
  // The hook moves the current directory elsewhere before answering with the cube; the old hook is
  // put back right after the click.
  auto previous = ui::FileDialog::SetTestHook([](const ui::FileDialogRequest&) {
    sys::SetCurrentDirectory("c:\\Pelloq\\Dravik\\models");
    return std::optional<std::string>(kCube);
  });
  theInterface.SelectTool(kBrushTool);
  ClickIntoSpace();
  ui::FileDialog::SetTestHook(previous);
  EXPECT_EQ(SceneObjects("CSGObject").size(), 1u);
  EXPECT_EQ(sys::GetCurrentDirectory(), before);
}

}  // namespace
