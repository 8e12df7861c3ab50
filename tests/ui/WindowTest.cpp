/*
 * Checks how Wnd and FrameWnd map window behaviour onto Qt widgets. It covers handler order at
 * creation, client sizes under borders and style changes, top-level frame geometry, synchronous
 * user messages, mouse coordinates, object lifetime apart from widgets, menu command routing, the
 * status bar, key pre-translation and modifiers, popups, focus, scrolling and the numeric locale.
 * Recorder logs each handler call so that tests can compare order and counts. Frame and its Client
 * child check that commands reach the client before the frame and the application. ShownFrame sets
 * up an application whose main frame is shown with the focus in its client.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Wnd.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using namespace ui;

// A window that records its handlers' calls.
class Recorder : public Wnd {
 public:
  // Handler names in call order, so a test can see that OnCreate comes before OnSize.
  std::vector<std::string> calls;
  // Each client size OnSize reported; the vector's length counts the size notifications.
  std::vector<Size> sizes;
  std::vector<unsigned> keys, chars;
  // Flags and client-area point of each left-button press.
  std::vector<std::pair<unsigned, Point>> clicks;
  std::vector<std::pair<unsigned, intptr_t>> userMessages;

  int OnCreate() override {
    calls.push_back("create");
    return 0;
  }
  void OnSize(unsigned type, int cx, int cy) override {
    calls.push_back("size");
    sizes.push_back({cx, cy});
  }
  void OnKeyDown(unsigned vk, unsigned, unsigned) override { keys.push_back(vk); }
  void OnChar(unsigned ch, unsigned, unsigned) override { chars.push_back(ch); }
  void OnLButtonDown(unsigned flags, Point p) override { clicks.push_back({flags, p}); }
  // Returns 7 so a test can see that SendMessage hands back the handler's result.
  intptr_t OnUserMessage(unsigned message, uintptr_t, intptr_t lParam) override {
    userMessages.push_back({message, lParam});
    return 7;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  // Qt must exist before any window is created.
  void SetUp() override { Application::EnsureQt(); }
};

// The child's rectangle (10,10,110,60) gives a 100 by 50 client. A move that keeps the size adds
// no OnSize. A new size adds exactly one before MoveWindow returns, and the rectangle becomes
// (20,20) plus 120 by 70, that is (20,20,140,90).
TEST_F(WindowTest, CreateRunsOnCreateThenOnSizeAndMoveWindowSizesSynchronouslyOnlyOnChange) {
  Recorder top;
  ASSERT_TRUE(top.Create("top", WS_OVERLAPPED, Rect(0, 0, 400, 300), nullptr, 0));
  Recorder child;
  ASSERT_TRUE(child.Create("", WS_CHILD | WS_VISIBLE, Rect(10, 10, 110, 60), &top, 5));
  EXPECT_EQ(child.calls, (std::vector<std::string>{"create", "size"}));
  EXPECT_EQ(child.sizes.back(), (Size{100, 50}));

  child.MoveWindow(20, 20, 100, 50);  // moved, same size
  EXPECT_EQ(child.sizes.size(), 1u);
  child.MoveWindow(20, 20, 120, 70, false);
  ASSERT_EQ(child.sizes.size(), 2u);
  EXPECT_EQ(child.sizes.back(), (Size{120, 70}));
  EXPECT_EQ(child.GetRectInParent(), Rect(20, 20, 140, 90));
  EXPECT_EQ(child.GetDlgCtrlID(), 5);
  EXPECT_EQ(top.GetDlgItem(5), &child);
}

TEST_F(WindowTest, BordersShrinkTheClientAreaAndStyleChangesApplyAtRunTime) {
  Recorder top;
  ASSERT_TRUE(top.Create("top", WS_OVERLAPPED, Rect(0, 0, 400, 300), nullptr, 0));
  struct Case {
    uint32_t style, exStyle;
    int border;
  };
  // Border width per side: none 0, WS_BORDER 1, client edge 2, thick frame 4, border with client
  // edge 3. The client shrinks by twice that in each direction, so a thick frame leaves 92 by 72.
  for (const Case& c : {Case{0, 0, 0}, Case{WS_BORDER, 0, 1}, Case{0, WS_EX_CLIENTEDGE, 2},
                        Case{WS_THICKFRAME, 0, 4}, Case{WS_BORDER, WS_EX_CLIENTEDGE, 3}}) {
    Recorder child;
    ASSERT_TRUE(child.Create("", WS_CHILD | WS_VISIBLE | c.style, Rect(0, 0, 100, 80), &top, 1, c.exStyle));
    EXPECT_EQ(child.GetClientRect(), Rect(0, 0, 100 - 2 * c.border, 80 - 2 * c.border)) << c.style;
  }
  Recorder view;
  ASSERT_TRUE(view.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, Rect(0, 0, 100, 80), &top, 1));
  // ModifyStyle takes the styles to remove, then the styles to add.
  view.ModifyStyle(WS_BORDER, WS_THICKFRAME);
  EXPECT_TRUE(view.GetStyle() & WS_THICKFRAME);
  // The new frame shows in the client size only when the window is next moved or sized: 100-8 by
  // 80-8.
  view.MoveWindow(0, 0, 100, 80);  // same window size, new client size
  EXPECT_EQ(view.sizes.back(), (Size{92, 72}));
  view.ModifyStyle(WS_VISIBLE, 0);
  EXPECT_FALSE(view.widget()->isVisibleTo(top.widget()));
  view.ShowWindow(SW_SHOWNORMAL);
  EXPECT_TRUE(view.widget()->isVisibleTo(top.widget()));
}

// A top-level window's rectangle is its frame's: where a window manager frames it, the title
// bar stands at the point the window was moved to, and the client area lies inside.
TEST_F(WindowTest, MovingATopLevelWindowPlacesItsFrame) {
  Recorder top;
  ASSERT_TRUE(top.Create("top", WS_OVERLAPPEDWINDOW, Rect(0, 0, 400, 300), nullptr, 0));
  top.ShowWindow(SW_SHOW);
  // Gives a window manager time to frame the window before its geometry is read.
  ui_test::Pump(50);
  for (const Rect& to : {Rect(30, 40, 430, 340), Rect(0, 0, 500, 320)}) {
    top.MoveWindow(to);
    const QRect frame = top.widget()->frameGeometry();
    // Converts Qt's width and height form into the exclusive right and bottom that Rect uses.
    EXPECT_EQ(Rect(frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()), to);
    EXPECT_EQ(top.GetWindowRect(), to);
    // The client origin in screen coordinates must lie inside the frame rectangle, whatever the
    // title bar's height.
    const Point client = top.ClientToScreen({0, 0});
    EXPECT_GE(client.x, to.left);
    EXPECT_GE(client.y, to.top);
    EXPECT_LE(client.x + top.GetClientRect().Width(), to.right);
    EXPECT_LE(client.y + top.GetClientRect().Height(), to.bottom);
  }
}

TEST_F(WindowTest, UserMessagesReachTheParentSynchronouslyWithTheControl) {
  Recorder top;
  ASSERT_TRUE(top.Create("top", WS_OVERLAPPED, Rect(0, 0, 400, 300), nullptr, 0));
  Recorder child;
  ASSERT_TRUE(child.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 10, 10), &top, 1));
  // Each of WM_USER+1 to +5 reaches OnUserMessage before SendMessage returns, with the child's
  // pointer in lParam unchanged.
  for (unsigned n = 1; n <= 5; ++n)
    EXPECT_EQ(top.SendMessage(WM_USER + n, 0, reinterpret_cast<intptr_t>(&child)), 7);
  ASSERT_EQ(top.userMessages.size(), 5u);
  EXPECT_EQ(top.userMessages[4], (std::pair<unsigned, intptr_t>{WM_USER + 5, reinterpret_cast<intptr_t>(&child)}));
}

TEST_F(WindowTest, MouseHandlersGetFlagsAndClientCoordinatesInsideTheBorder) {
  Recorder top;
  ASSERT_TRUE(top.Create("top", WS_OVERLAPPED, Rect(0, 0, 400, 300), nullptr, 0));
  Recorder child;
  // WS_BORDER plus WS_EX_CLIENTEDGE makes a 3-pixel edge, so the widget point (13,23) is client
  // point (10,20).
  ASSERT_TRUE(child.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, Rect(0, 0, 100, 100), &top, 1, WS_EX_CLIENTEDGE));
  ui_test::Click(&child, 13, 23, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(child.clicks.size(), 1u);
  // Ctrl and Shift held with the left button become MK_ flags alongside MK_LBUTTON.
  EXPECT_EQ(child.clicks[0].first, unsigned(MK_LBUTTON | MK_CONTROL | MK_SHIFT));
  EXPECT_EQ(child.clicks[0].second, (Point{10, 20}));
}

TEST_F(WindowTest, ObjectsOutliveTheirWidgetsAndCanBeCreatedAgain) {
  auto* top = new Recorder;
  Recorder child;
  ASSERT_TRUE(top->Create("top", WS_OVERLAPPED, Rect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(child.Create("", WS_CHILD, Rect(0, 0, 10, 10), top, 1));
  // Destroying the parent's window takes the child's widget with it, while the child object stays
  // usable.
  top->DestroyWindow();
  EXPECT_FALSE(child.IsCreated());
  child.MoveWindow(0, 0, 5, 5);  // harmless without a window
  child.Invalidate();
  // Creation needs a parent that has a window; it succeeds again once the parent is recreated.
  EXPECT_FALSE(child.Create("", WS_CHILD, Rect(0, 0, 10, 10), top, 1));  // parent has no window
  ASSERT_TRUE(top->Create("top", WS_OVERLAPPED, Rect(0, 0, 100, 100), nullptr, 0));
  EXPECT_TRUE(child.Create("", WS_CHILD, Rect(0, 0, 10, 10), top, 1));
  delete top;  // child's widget goes with it; the child object stays usable
  EXPECT_FALSE(child.IsCreated());
}

TEST_F(WindowTest, FailedOnCreateDestroysTheWindow) {
  struct Refuser : Wnd {
    // A negative result from OnCreate makes Create fail and leaves no widget.
    int OnCreate() override { return -1; }
  } w;
  EXPECT_FALSE(w.Create("x", WS_OVERLAPPED, Rect(0, 0, 10, 10), nullptr, 0));
  EXPECT_FALSE(w.IsCreated());
}

// Frames: the client child first, then the frame, then the application.
class Client : public Wnd {
 public:
  Client() {
    // Only ID_FILE_OPEN is mapped here, so other commands fall through to the frame.
    MapCommand(ID_FILE_OPEN, [this] { log.push_back("client open"); });
  }
  std::vector<std::string> log;
};

class Frame : public FrameWnd {
 public:
  // One entry per message that PreTranslateMessage sees, of any kind, compared with the defaulted
  // equality.
  struct KeyMessage {
    unsigned message;
    uintptr_t key;
    unsigned keyState;
    bool operator==(const KeyMessage&) const = default;
  };
  Client client;
  std::vector<unsigned> preKeys;
  std::vector<KeyMessage> keyMessages;
  Frame() {
    MapCommand(ID_FILE_OPEN, [this] { client.log.push_back("frame open"); });
    MapCommand(ID_FILE_SAVE, [this] { client.log.push_back("frame save"); });
  }
  int OnCreate() override {
    // The zero-height rectangle is fine, because the frame sizes its AFX_IDW_PANE_FIRST child to
    // fill its area. A failed child makes OnCreate return -1, so LoadFrame fails.
    return client.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 1000, 0), this, AFX_IDW_PANE_FIRST) ? 0 : -1;
  }
  // Returns true only for the key-down of 'P'. That keeps P from the focused window's OnKeyDown
  // and OnChar, while every other message goes on.
  bool PreTranslateMessage(Msg* msg) override {
    keyMessages.push_back({msg->message, msg->wParam, msg->keyState});
    if (msg->message != WM_KEYDOWN) return false;
    preKeys.push_back(static_cast<unsigned>(msg->wParam));
    return msg->wParam == 'P';
  }
};

class TestApp : public Application {};

std::vector<MenuItem> TestMenu() {
  // Close has no handler in the client, the frame or the application, and the status-bar item has
  // no status bar, so both items come out disabled.
  return {MenuItem::Popup("&File", {MenuItem::Command(ID_FILE_OPEN, "&Open"), MenuItem::Command(ID_FILE_SAVE, "Save"),
                                    MenuItem::Command(ID_FILE_CLOSE, "&Close"), MenuItem::Separator(),
                                    MenuItem::Command(ID_APP_EXIT, "E&xit")}),
          MenuItem::Popup("&View", {MenuItem::Command(ID_VIEW_STATUS_BAR, "&Status Bar")}),
          MenuItem::Popup("&Help", {MenuItem::Command(ID_APP_ABOUT, "&About...")})};
}

// ID_FILE_OPEN stops at the client, so "frame open" is never logged. ID_FILE_SAVE reaches the
// frame, and ID_APP_ABOUT reaches the application.
TEST_F(WindowTest, MenuCommandsRouteClientFirstAndUnhandledItemsAreDisabled) {
  TestApp app;
  int about = 0;
  app.MapCommand(ID_APP_ABOUT, [&] { ++about; });
  Frame frame;
  app.SetMainWnd(&frame);
  ASSERT_TRUE(frame.LoadFrame("Korrin", TestMenu(), WS_OVERLAPPEDWINDOW));
  EXPECT_TRUE(frame.ChooseMenuItem(ID_FILE_OPEN));
  EXPECT_TRUE(frame.ChooseMenuItem(ID_FILE_SAVE));
  EXPECT_TRUE(frame.ChooseMenuItem(ID_APP_ABOUT));
  EXPECT_EQ(frame.client.log, (std::vector<std::string>{"client open", "frame save"}));
  EXPECT_EQ(about, 1);
  EXPECT_FALSE(frame.IsMenuItemEnabled(ID_FILE_CLOSE));
  EXPECT_FALSE(frame.IsMenuItemEnabled(ID_VIEW_STATUS_BAR));  // no status bar
  EXPECT_TRUE(frame.IsMenuItemEnabled(ID_APP_EXIT));
  // The menu text keeps its '&' mnemonic marker.
  EXPECT_EQ(frame.GetMenuItemText(ID_FILE_CLOSE), "&Close");
  // The client child fills the frame's area.
  frame.MoveWindow(0, 0, 640, 480);
  Application::ProcessEvents();
  EXPECT_GT(frame.client.GetClientRect().Width(), 600);
  EXPECT_GT(frame.client.GetClientRect().Height(), 300);
  // Exit closes the main window, which ends the loop.
  EXPECT_TRUE(frame.ChooseMenuItem(ID_APP_EXIT));
  // Exit closes the main window once events are processed, after which Run returns 0.
  Application::ProcessEvents();
  EXPECT_FALSE(frame.IsCreated());
  EXPECT_EQ(app.Run(), 0);
}

TEST_F(WindowTest, AnAdoptedMainWindowGoesWithTheApplication) {
  // Static, so the local struct's destructor can reach it.
  static int destroyed = 0;
  struct Owned : Frame {
    ~Owned() override { ++destroyed; }
  };
  {
    TestApp app;
    auto frame = std::make_unique<Owned>();
    Owned* raw = frame.get();
    // The application takes ownership of the frame, so the frame is destroyed exactly once when
    // app leaves scope.
    app.AdoptMainWnd(std::move(frame));
    ASSERT_TRUE(raw->LoadFrame("Korrin", TestMenu(), WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(app.GetMainWnd(), raw);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST_F(WindowTest, StatusBarTogglesFromTheViewMenu) {
  struct BarFrame : FrameWnd {
    int OnCreate() override { return CreateStatusBar() ? 0 : -1; }
  } frame;
  ASSERT_TRUE(frame.LoadFrame("Talvet", TestMenu(), WS_OVERLAPPEDWINDOW));
  // A newly created status bar shows "Ready".
  EXPECT_EQ(frame.GetMessageText(), "Ready");
  frame.ShowWindow(SW_SHOW);
  EXPECT_TRUE(frame.IsStatusBarVisible());
  EXPECT_TRUE(frame.ChooseMenuItem(ID_VIEW_STATUS_BAR));
  EXPECT_FALSE(frame.IsStatusBarVisible());
}

// An application whose main window is a shown frame, with the focus in its client.
struct ShownFrame {
  TestApp app;
  Frame frame;
  ShownFrame() {
    // The main window is set before LoadFrame, so the frame is already the main window when it is
    // created.
    app.SetMainWnd(&frame);
    EXPECT_TRUE(frame.LoadFrame("Korrin", TestMenu(), WS_OVERLAPPEDWINDOW));
    frame.ShowWindow(SW_SHOW);
    // The frame is shown first, then the focus is moved into the client.
    frame.client.SetFocus();
  }
};

TEST_F(WindowTest, KeysPassThePreTranslationAndThenBecomeKeyDownAndCharacter) {
  ShownFrame shown;
  Frame& frame = shown.frame;
  Recorder* target = nullptr;
  Recorder focusable;
  ASSERT_TRUE(focusable.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 50, 50), &frame.client, 3));
  focusable.SetFocus();
  target = &focusable;
  ASSERT_EQ(Wnd::GetFocus(), target);
  // A plain Wnd is no edit control.
  EXPECT_FALSE(Wnd::IsFocusEditControl());
  ui_test::PressKey(target, Qt::Key_G, Qt::NoModifier, "g");
  ui_test::PressKey(target, Qt::Key_P, Qt::NoModifier, "p");  // the frame takes P
  // Both keys pass the frame's pre-translation, but P is consumed there. Only G becomes a key-down
  // 'G' and a character 'g'.
  EXPECT_EQ(frame.preKeys, (std::vector<unsigned>{'G', 'P'}));
  EXPECT_EQ(target->keys, (std::vector<unsigned>{'G'}));
  EXPECT_EQ(target->chars, (std::vector<unsigned>{'g'}));
}

// A key message carries the Ctrl and Shift held with its key, as the keyboard reports them: a
// modifier key's own key-down holds it, its key-up no longer does, and the keypad is no
// modifier.
TEST_F(WindowTest, KeyMessagesCarryTheModifiersHeldWithTheKey) {
  ShownFrame shown;
  Frame& frame = shown.frame;
  // Ctrl+Shift+G makes no text. Keypad 4 carries only Qt::KeypadModifier, which maps to VK_NUMPAD0
  // + 4 with a key state of 0.
  ui_test::TypeChord(Qt::Key_G, "", true, true);
  ui_test::TypeChord(Qt::Key_4, "4", false, false, Qt::KeypadModifier);
  const unsigned both = MK_CONTROL | MK_SHIFT;
  EXPECT_EQ(frame.keyMessages, (std::vector<Frame::KeyMessage>{{WM_KEYDOWN, VK_CONTROL, MK_CONTROL},
                                                               {WM_KEYDOWN, VK_SHIFT, both},
                                                               {WM_KEYDOWN, 'G', both},
                                                               {WM_KEYUP, 'G', both},
                                                               {WM_KEYUP, VK_SHIFT, MK_CONTROL},
                                                               {WM_KEYUP, VK_CONTROL, 0},
                                                               {WM_KEYDOWN, VK_NUMPAD0 + 4, 0},
                                                               {WM_KEYUP, VK_NUMPAD0 + 4, 0}}));
}

}  // namespace

namespace {

using namespace ui;

TEST_F(WindowTest, PopupsCloseOnlyWhenTheirHandlerLetsThem) {
  Recorder owner;
  ASSERT_TRUE(owner.Create("owner", WS_OVERLAPPED, Rect(0, 0, 200, 200), nullptr, 0));
  struct Popup : Wnd {
    bool hideOnly = true;
    // Hiding keeps the window, while Default() lets the close go on and destroy it.
    void OnClose() override {
      if (hideOnly)
        ShowWindow(SW_HIDE);
      else
        Default();
    }
  } popup;
  ASSERT_TRUE(popup.Create("Texture Preview", WS_POPUP | WS_CAPTION | WS_SYSMENU, Rect(0, 0, 300, 300), &owner, 0));
  // A popup stays hidden until it is shown.
  EXPECT_FALSE(popup.IsWindowVisible());
  popup.ShowWindow(SW_SHOWNORMAL);
  EXPECT_TRUE(popup.IsWindowVisible());
  EXPECT_TRUE(popup.widget()->isWindow());
  popup.SendMessage(WM_CLOSE);
  // The window's state is read only after pending events have run.
  Application::ProcessEvents();
  EXPECT_TRUE(popup.IsCreated());
  EXPECT_FALSE(popup.IsWindowVisible());
  popup.hideOnly = false;
  popup.ShowWindow(SW_SHOWNORMAL);
  popup.SendMessage(WM_CLOSE);
  Application::ProcessEvents();
  EXPECT_FALSE(popup.IsCreated());
}

TEST_F(WindowTest, FocusGivenBeforeTheWindowShowsArrivesWhenItDoes) {
  Recorder top;
  ASSERT_TRUE(top.Create("top", WS_OVERLAPPED, Rect(0, 0, 200, 200), nullptr, 0));
  Recorder child;
  ASSERT_TRUE(child.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 50, 50), &top, 1));
  // Focus given while the top window is hidden reaches the child once the top window shows and
  // events run.
  child.SetFocus();
  top.ShowWindow(SW_SHOW);
  Application::ProcessEvents();
  EXPECT_EQ(Wnd::GetFocus(), &child);
}

TEST_F(WindowTest, ScrollingMovesTheChildrenAndRedrawCanBeSwitchedOff) {
  Recorder top;
  ASSERT_TRUE(top.Create("top", WS_OVERLAPPED, Rect(0, 0, 200, 200), nullptr, 0));
  Recorder inside, outside;
  ASSERT_TRUE(inside.Create("", WS_CHILD | WS_VISIBLE, Rect(10, 50, 60, 70), &top, 1));
  ASSERT_TRUE(outside.Create("", WS_CHILD | WS_VISIBLE, Rect(150, 50, 190, 70), &top, 2));
  const Rect area(0, 0, 100, 200);
  // Only children inside `area` move: inside goes from y 50 to 20, while outside, at x 150 beyond
  // area's right edge of 100, stays put.
  top.ScrollWindowEx(0, -30, &area, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  EXPECT_EQ(inside.GetRectInParent(), Rect(10, 20, 60, 40));
  EXPECT_EQ(outside.GetRectInParent(), Rect(150, 50, 190, 70));
  // The one entry is the OnSize from Create.
  EXPECT_EQ(inside.sizes.size(), 1u);  // a move is no size change
  // SetRedraw and LockWindowUpdate both work by switching the widget's updates off, and back on
  // when undone.
  top.SetRedraw(false);
  EXPECT_FALSE(top.widget()->updatesEnabled());
  top.SetRedraw(true);
  ASSERT_TRUE(inside.LockWindowUpdate());
  EXPECT_FALSE(inside.widget()->updatesEnabled());
  inside.UnlockWindowUpdate();
  EXPECT_TRUE(inside.widget()->updatesEnabled());
}

}  // namespace

// Whatever the user's locale, numbers keep a decimal point once the application exists.
TEST(ApplicationLocale, NumbersKeepTheDecimalPoint) {
  ui::Application::EnsureQt();
  // EnsureQt leaves LC_NUMERIC at "C", so formatting writes '.' as the decimal separator.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  EXPECT_STREQ(text, "1.5");
}
