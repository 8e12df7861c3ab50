/*
 * Tests the top tool bar placed in the client window. Each button number runs its own command, and
 * Space runs the focused button even when another button was hovered last. The buttons sit at
 * fixed places over a grey strip and render to an image. Hover sends a mouse move so the bar
 * records the hovered button, and Press hovers before clicking as a real mouse does. Is and
 * IsEntityTool read the interface's current tool after a command.
 */
#include "editor/TopToolBar.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <functional>
#include <typeinfo>

#include "editor/EnterBrushPos.h"
#include "editor/EnterEntityPos.h"
#include "editor/EnterObjectPos.h"
#include "editor/Interface.h"
#include "editor/MoveObjectControl.h"
#include "editor/RotateObjectControl.h"
#include "editor/ScaleObjectControl.h"
#include "editor/SelectFromListDialog.h"
#include "editor/XYZControl.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "tests/editor/ToolFixture.h"
#include "tests/ui/UiTestSupport.h"

namespace {

constexpr int kMoveTool = 13, kUndo = 19, kGroup = 21, kWayPointTool = 18;

class TopToolBarTest : public ToolFixture {
 protected:
  // The views are started before the bar is created inside the client window at 800 by 36 pixels.
  void SetUp() override {
    ToolFixture::SetUp();
    ASSERT_TRUE(StartViews());
    ASSERT_TRUE(theToolBar.Create(&client));
    theToolBar.MoveWindow(0, 0, 800, 36);
    theToolBar.ShowWindow(ui::SW_SHOW);
  }
  void TearDown() override {
    ui::Dialog::SetModalHook(previousModalHook);
    // The bar is destroyed before the fixture's teardown takes down the rest.
    theToolBar.DestroyWindow();
    ToolFixture::TearDown();
  }
  static void Hover(int number) {
    QWidget* button = theToolBar.Button(number).widget();
    // The move is sent at (4, 4) inside the button, with its global position mapped from that
    // point.
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), button->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
  }
  static void Press(int number) {
    Hover(number);
    ui_test::Click(&theToolBar.Button(number), 4, 4);
  }
  // Two loose brushes, both selected.
  void SelectTwoBrushes() {
    a = AddBrush({-1, -1, -1}, {1, 1, 1});
    b = AddBrush({9, -1, -1}, {11, 1, 1});
    theInterface.SelectObject(a, true);
    theInterface.SelectObject(b, true);
  }
  CSGObject* a = nullptr;
  CSGObject* b = nullptr;
  ui::Dialog::ModalHook previousModalHook;
};

template <typename Tool>
bool Is() {
  BaseControl* tool = theInterface.GetCurrentTool();
  // typeid compares the exact dynamic type, so a tool derived from Tool does not count.
  return tool && typeid(*tool) == typeid(Tool);
}

bool IsEntityTool(int kind) {
  // An entity tool counts only when its kind matches; buttons 16, 17 and 18 expect kinds 0, 1 and
  // 2.
  auto* tool = dynamic_cast<EnterEntityPos*>(theInterface.GetCurrentTool());
  return tool && tool->GetEntityKind() == kind;
}

// Every button deletes the current tool, then runs its own command.
TEST_F(TopToolBarTest, EachButtonRunsTheCommandOfItsNumber) {
  bool listShown = false;
  // The hook only records whether the select-from-list dialog was opened; TearDown restores the
  // previous hook.
  previousModalHook = ui::Dialog::SetModalHook([&](ui::Dialog& dialog) {
    listShown = dynamic_cast<SelectFromListDialog*>(&dialog) != nullptr;
  });
  a = AddBrush({-1, -1, -1}, {1, 1, 1});
  b = AddBrush({9, -1, -1}, {11, 1, 1});
  const auto noTool = [] { return !theInterface.GetCurrentTool(); };
  const auto moveToolOnNothing = [] {
    theInterface.DeselectAll();
    theInterface.SelectTool(kMoveTool);
  };
  const auto twoSelectedNoTool = [this] {
    theInterface.DeleteTool();
    theInterface.DeselectAll();
    theInterface.SelectObject(a, true);
    theInterface.SelectObject(b, true);
  };
  struct Case {
    int number;
    std::function<void()> prepare;
    const char* status;  // "" when the command shows none
    std::function<bool()> done;
  };
  // Most cases start with the move tool on an empty selection, so each check shows the button
  // replaced it; undo and redo leave no tool at all.
  const Case cases[] = {
      {11, moveToolOnNothing, "Scale Tool Selected", Is<ScaleObjectControl>},
      {12, moveToolOnNothing, "Rotate Tool Selected", Is<RotateObjectControl>},
      {13, moveToolOnNothing, "Moving Tool Selected", Is<MoveObjectControl>},
      {14, moveToolOnNothing, "Enter Object Position Tool Selected", Is<EnterObjectPos>},
      {15, moveToolOnNothing, "Enter Brush Position Tool Selected", Is<EnterBrushPos>},
      {16, moveToolOnNothing, "Enter Entity Position Tool Selected", [] { return IsEntityTool(0); }},
      {17, moveToolOnNothing, "Enter Entity Position Tool Selected", [] { return IsEntityTool(1); }},
      {18, moveToolOnNothing, "Enter Entity Position Tool Selected", [] { return IsEntityTool(2); }},
      {19, moveToolOnNothing, "Undo has Occured!", noTool},
      {20, moveToolOnNothing, "Redo has Occured!", noTool},
      {21, twoSelectedNoTool, "Grouping the Group", [this] { return Members(a).size() == 2; }},
      // The selection is now the group through a: a tool that forces no grouping.
      {22, [] { theInterface.SelectTool(kMoveTool); }, "UnGrouping the Group",
       [&] { return Members(a).size() == 1 && !theInterface.GetCurrentTool(); }},
      {23, moveToolOnNothing, "", [&] { return theInterface.GetTextureManager()->IsVisible() && noTool(); }},
      {24, moveToolOnNothing, "", [&] { return listShown && noTool(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    c.prepare();
    // Clearing the status first keeps the previous case's text from passing the check.
    theStatusLine.SetStatusText("");
    Press(c.number);
    if (*c.status) {
      EXPECT_EQ(Status(), c.status);
    }
    EXPECT_TRUE(c.done());
    // Every press also leaves the hovered button set to the number pressed.
    EXPECT_EQ(theToolBar.GetHoveredButton(), c.number);
  }
}

// The command is that of the button activated, also by Space while the mouse last hovered
// another button, and before any hover at all.
TEST_F(TopToolBarTest, SpaceOnTheFocusedButtonRunsThatButtonNotTheHoveredOne) {
  // Space on the focused waypoint button before any hover runs that button, and the hovered number
  // stays -1.
  theToolBar.Button(kWayPointTool).SetFocus();
  ui_test::PressKey(&theToolBar.Button(kWayPointTool), Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(theToolBar.GetHoveredButton(), -1);
  EXPECT_TRUE(IsEntityTool(2));

  SelectTwoBrushes();
  // The mouse hovers undo while Space goes to the focused group button: the group command runs,
  // and the hovered number stays that of undo.
  Hover(kUndo);
  theToolBar.Button(kGroup).SetFocus();
  ui_test::PressKey(&theToolBar.Button(kGroup), Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(Status(), "Grouping the Group");
  EXPECT_EQ(Members(a).size(), 2u);
  EXPECT_EQ(theToolBar.GetHoveredButton(), kUndo);
}

TEST_F(TopToolBarTest, FourteenButtonsInFourGroupsOverTheGreyStripRenderHeadless) {
  struct Placement {
    int number;
    int x;
  };
  const Placement placements[] = {{19, 2},   {22, 107}, {13, 172}, {12, 242}, {14, 307},
                                  {18, 447}, {23, 512}, {24, 547}};
  for (const Placement& p : placements) {
    const ui::Rect r = theToolBar.Button(p.number).GetRectInParent();
    EXPECT_EQ(r.left, p.x) << p.number;
    EXPECT_EQ(r.top, 2) << p.number;
    EXPECT_EQ(r.Width(), 32) << p.number;
    // Each button's control id equals its number.
    EXPECT_EQ(theToolBar.Button(p.number).GetDlgCtrlID(), p.number);
  }
  // Enter and Escape leave the palette as it is.
  theToolBar.Button(kMoveTool).SetFocus();
  // Enter and Escape go to the focused move button.
  ui_test::PressKey(&theToolBar.Button(kMoveTool), Qt::Key_Return, Qt::NoModifier, "\r");
  ui_test::PressKey(&theToolBar.Button(kMoveTool), Qt::Key_Escape, Qt::NoModifier, "\x1b");
  EXPECT_TRUE(theToolBar.IsWindowVisible());
  EXPECT_EQ(theInterface.GetCurrentTool(), nullptr);

  ui::Application::ProcessEvents();
  const QImage picture = theToolBar.widget()->grab().toImage();
  ASSERT_TRUE(picture.save(QString::fromLatin1(TEST_OUTPUT_DIR "/palette.png")));
  // Pixels are masked to their RGB bits before comparing. (150, 20) lies in a gap, (700, 10) lies
  // past the last button, and (188, 18) is the middle of button 13, which starts at x 172.
  EXPECT_EQ(picture.pixel(150, 20) & 0xFFFFFFu, 0xC5C5C5u);  // the gap between the groups
  EXPECT_EQ(picture.pixel(700, 10) & 0xFFFFFFu, 0xC5C5C5u);
  EXPECT_NE(picture.pixel(172 + 16, 2 + 16) & 0xFFFFFFu, 0xC5C5C5u);
}

}  // namespace
