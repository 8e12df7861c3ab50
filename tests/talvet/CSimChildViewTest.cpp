#include "simulator/CSimChildView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sys/MessageBox.h"
#include "platform/ui/Messages.h"
#include "panel/ScrollView.h"
#include "simulator/SimProfiler.h"
#include "tests/talvet/TalvetFixture.h"
#include "tests/ui/UiTestSupport.h"

using CSimChildViewTest = TalvetFixture;

// Menu 128 as the frame shows it; the Edit items and the toolbar have no handler.
TEST_F(CSimChildViewTest, TheMenuHasItsTextsIdsAndEnabledItems) {
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ("Talvet", frame->GetWindowText());
  EXPECT_TRUE(frame->IsStatusBarVisible());
  struct Item {
    unsigned id;
    const char* text;
    bool enabled;
  };
  const Item items[] = {
      {32771, "Import Map", true},         {ui::ID_APP_EXIT, "E&xit", true},
      {ui::ID_EDIT_UNDO, "&Undo\tCtrl+Z", false}, {ui::ID_EDIT_CUT, "Cu&t\tCtrl+X", false},
      {ui::ID_EDIT_COPY, "&Copy\tCtrl+C", false}, {ui::ID_EDIT_PASTE, "&Paste\tCtrl+V", false},
      {ui::ID_VIEW_TOOLBAR, "&Toolbar", false},   {ui::ID_VIEW_STATUS_BAR, "&Status Bar", true},
      {ui::ID_APP_ABOUT, "&About Talvet...", true},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.text);
    EXPECT_EQ(item.text, frame->GetMenuItemText(item.id));
    EXPECT_EQ(item.enabled, frame->IsMenuItemEnabled(item.id));
  }
  // The program's message boxes carry its title.
  sys::MessageBox("Failed BSP Vertex Buffer");
  ASSERT_EQ(boxes->boxes().size(), 1u);
  EXPECT_EQ("Talvet", boxes->boxes()[0].caption);
}

// The program starts in the maximised layout with the thread stopped: Robot Cam fills the
// area and the other views are hidden, neither drawn nor painted, and a click where one of
// them would be goes to Robot Cam. N changes nothing then; M brings back the quadrants, draws
// all four views and starts the thread.
TEST_F(CSimChildViewTest, StartsMaximisedAndStoppedUntilM) {
  EXPECT_TRUE(world().IsMaximised());
  EXPECT_FALSE(view().IsSimulating());
  const char* titles[] = {"Robot Cam", "Front", "Top", "Perspective"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(nullptr, View(i));
    EXPECT_STREQ(titles[i], View(i)->GetTitle());
  }
  EXPECT_EQ(world().GetClientRect(), View(0)->GetRectInParent());
  EXPECT_TRUE(View(0)->IsWindowVisible());
  EXPECT_GT(View(0)->PresentCount(), 0u);
  std::vector<std::unique_ptr<ui_test::PaintCounter>> paints;
  for (int i = 1; i < 4; ++i) {
    EXPECT_FALSE(View(i)->IsWindowVisible()) << i;
    paints.push_back(std::make_unique<ui_test::PaintCounter>(View(i)));
  }
  view().Invalidate();
  Pump(50);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(0u, View(i)->PresentCount()) << i;
    EXPECT_EQ(0, paints[size_t(i - 1)]->count()) << i;
  }
  // Where Front's quadrant would be (the client window has a 2-pixel edge), the click reaches
  // Robot Cam.
  const ui::Rect front = world().GetSavedViewRect(1);
  const QPoint centre(front.left + front.Width() / 2 + 2, front.top + front.Height() / 2 + 2);
  QWidget* hit = view().widget()->childAt(centre);
  ASSERT_EQ(View(0)->widget(), hit);
  const QPoint inView = hit->mapFrom(view().widget(), centre);
  ui_test::Click(View(0), inView.x(), inView.y());
  EXPECT_EQ(0, world().GetActiveView());

  EXPECT_TRUE(KeyDown('N'));
  EXPECT_TRUE(world().IsMaximised());
  EXPECT_FALSE(view().IsSimulating());

  EXPECT_TRUE(KeyDown('M'));
  EXPECT_FALSE(world().IsMaximised());
  EXPECT_TRUE(view().IsSimulating());
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(View(i)->PresentCount(), 0u) << i;
    EXPECT_TRUE(View(i)->IsWindowVisible());
  }

  EXPECT_TRUE(KeyDown('N'));
  EXPECT_TRUE(world().IsMaximised());
  EXPECT_TRUE(view().IsSimulating());
  EXPECT_EQ(world().GetClientRect(), View(0)->GetRectInParent());
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(View(i)->IsWindowVisible());
}

// Keys are folded with tolower of their virtual-key code, so some keys of the numeric pad
// and F-keys act as letters.
TEST_F(CSimChildViewTest, FoldedKeysActAsTheirLetters) {
  EXPECT_TRUE(KeyDown(ui::VK_SUBTRACT));  // as M
  EXPECT_FALSE(world().IsMaximised());
  EXPECT_TRUE(view().IsSimulating());
  EXPECT_TRUE(KeyDown(ui::VK_DECIMAL));  // as N
  EXPECT_TRUE(world().IsMaximised());
  EXPECT_TRUE(KeyDown(0x73));  // F4 as S
  EXPECT_FALSE(view().IsSimulating());
  EXPECT_TRUE(KeyDown(ui::VK_NUMPAD0 + 8));  // swallowed like H
  EXPECT_FALSE(view().IsSimulating());

  // F3 is Ctrl+R only with Ctrl held as it comes: the views take their presets back. Ctrl's own
  // key-down is taken and holds nothing for the keys after it.
  View(1)->OnChar('t', 1, 0);
  EXPECT_FALSE(KeyDown(0x72));
  EXPECT_STREQ("Top", View(1)->GetTitle());
  EXPECT_TRUE(KeyDown(ui::VK_CONTROL, ui::MK_CONTROL));
  EXPECT_FALSE(KeyDown('R'));
  EXPECT_TRUE(KeyDown(0x72, ui::MK_CONTROL));
  EXPECT_STREQ("Top", View(1)->GetTitle());
  EXPECT_FLOAT_EQ(90, View(1)->GetPitch());
  EXPECT_FALSE(KeyUp(ui::VK_CONTROL));
  EXPECT_FALSE(KeyDown('L'));
}

// Which keys the client window keeps and which go on to the focused window.
TEST_F(CSimChildViewTest, HandledKeysStopAndTheOthersGoOn) {
  struct Case {
    unsigned vk;
    bool handled;
  };
  const Case cases[] = {{ui::VK_SHIFT, true}, {ui::VK_DELETE, true}, {'H', true},   {ui::VK_ESCAPE, true},
                        {ui::VK_UP, false},   {ui::VK_INSERT, false}, {'0', false}, {'7', false},
                        {'P', false},         {'O', false},           {'[', false}};
  for (const Case& c : cases) EXPECT_EQ(c.handled, KeyDown(c.vk)) << std::hex << c.vk;
  EXPECT_FALSE(KeyUp(ui::VK_SHIFT));
  EXPECT_FALSE(view().IsSimulating());
  EXPECT_TRUE(world().IsMaximised());
}

// Import Map stops a running thread and leaves it stopped with the map and robot loaded.
TEST_F(CSimChildViewTest, ImportMapStopsTheThreadAndLeavesItStopped) {
  EXPECT_TRUE(KeyDown('S'));
  EXPECT_TRUE(view().IsSimulating());
  EXPECT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
  EXPECT_FALSE(view().IsSimulating());
  EXPECT_TRUE(world().GetRobot().IsLoaded());
  EXPECT_FALSE(world().GetMap().Faces().empty());
  Pump(100);
  EXPECT_FALSE(view().IsSimulating());
}

// A larger frame keeps the 10-pixel strip at the right and lays the views out again in the
// quadrants of the new 3D area.
TEST_F(CSimChildViewTest, AFrameResizeKeepsTheStripAndTheQuadrants) {
  KeyDown('M');
  frame->MoveWindow(0, 0, 1000, 800);
  Pump(20);
  const ui::Rect client = view().GetClientRect();
  EXPECT_EQ(client.right - CSimChildView::kStripWidth, view().GetArea().right);
  EXPECT_EQ(CSimChildView::kStripWidth, view().GetStrip().Width());
  EXPECT_EQ(client.bottom, view().GetArea().bottom);
  EXPECT_EQ(view().GetArea(), world().GetClientRect());
  // The views fill the area from corner to corner and each one stays where it was put.
  const ui::Rect area = view().GetArea();
  EXPECT_EQ(area.TopLeft(), View(0)->GetRectInParent().TopLeft());
  EXPECT_EQ(area.right, View(3)->GetRectInParent().right);
  EXPECT_EQ(area.bottom, View(3)->GetRectInParent().bottom);
  EXPECT_NEAR(area.Width() / 2, View(3)->GetRectInParent().left, 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(world().GetSavedViewRect(i), View(i)->GetRectInParent()) << i;
  EXPECT_EQ(view().GetStrip().left, thePropertyPanel.GetRectInParent().left);
}

// With the thread stopped, a click that makes another view active draws both views at once,
// once each, and no other: the border leaves the one and appears on the other. The paints
// that follow (the focus moved) draw nothing more, nor does a click in the active view.
TEST_F(CSimChildViewTest, AClickThatMovesTheActiveViewDrawsBothViews) {
  ASSERT_TRUE(KeyDown('M'));
  ASSERT_TRUE(KeyDown('S'));
  ASSERT_FALSE(view().IsSimulating());
  ASSERT_EQ(0, world().GetActiveView());
  Pump(50);
  uint64_t before[4];
  for (int i = 0; i < 4; ++i) before[i] = View(i)->PresentCount();
  ui_test::Click(View(2), 20, 20);
  EXPECT_EQ(2, world().GetActiveView());
  const uint64_t frames[4] = {1, 0, 1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i] + frames[i], View(i)->PresentCount()) << "view " << i;
  Pump(50);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i] + frames[i], View(i)->PresentCount()) << "view " << i;
  // A click in the active view changes no picture and draws nothing.
  ui_test::Click(View(2), 30, 30);
  Pump(50);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i] + frames[i], View(i)->PresentCount()) << "view " << i;
}

// With the thread stopped, each step of a Ctrl-drag (orbit, pan, zoom) in the active view draws
// one frame of that view with its camera moved; a move without Ctrl or without a button draws
// nothing.
TEST_F(CSimChildViewTest, ACtrlDragWhileStoppedDrawsTheActiveViewAtOnce) {
  ASSERT_TRUE(KeyDown('M'));
  ASSERT_TRUE(KeyDown('S'));
  ASSERT_FALSE(view().IsSimulating());
  ui_test::Click(View(1), 20, 20);
  ASSERT_EQ(1, world().GetActiveView());
  SimR3DWindow* front = View(1);
  const struct {
    unsigned flags;
    bool draws;
  } moves[] = {
      {ui::MK_CONTROL | ui::MK_LBUTTON, true},  {ui::MK_CONTROL | ui::MK_RBUTTON, true},
      {ui::MK_CONTROL | ui::MK_MBUTTON, true},  {ui::MK_LBUTTON, false},
      {ui::MK_CONTROL, false},
  };
  int step = 20;
  for (const auto& move : moves) {
    SCOPED_TRACE(move.flags);
    const uint64_t before = front->PresentCount();
    const Vector3 eye = front->GetCamera().eye;
    step += 10;
    front->OnMouseMove(move.flags, {step, step});
    EXPECT_EQ(before + (move.draws ? 1 : 0), front->PresentCount());
    if (move.draws) {
      EXPECT_GT(Distance(eye, front->GetCamera().eye), 0.01);
    }
  }
  EXPECT_STREQ(front->GetTitle(), "Perspective");
}
