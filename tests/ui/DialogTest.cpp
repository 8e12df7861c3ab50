/*
 * Checks the dialog layer using a small child dialog built from a template, a frame window and the
 * modal hook. Strip binds its edit field to a float and its up-down control to a member through
 * DoDataExchange. It counts OK, cancel and arrow notifications, and runs UpdateData(true) when its
 * hidden default button fires. Shell records every message its PreTranslateMessage sees, which
 * shows whether keys left a dialog. SetUp makes the shell the application's main window before any
 * test runs, and tests that install a modal hook put the previous one back at their end.
 */
#include <gtest/gtest.h>

#include "platform/sys/MessageBox.h"
#include "platform/ui/AboutDialog.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using namespace ui;

// A strip like the editor's coordinate fields: X field, arrows, a hidden default button.
DialogTemplate StripTemplate() {
  DialogTemplate t;
  t.style = WS_CHILD;
  t.cx = 228;
  t.cy = 37;
  // Items read as kind, id, text, style, then x, y, width and height in dialog units, as the
  // layout test's expected rectangles show. The default button lacks WS_VISIBLE, so it stays
  // hidden yet Enter still presses it.
  t.items = {{DialogItem::STATIC, -1, "X:", WS_VISIBLE, 20, 8, 8, 8},
             {DialogItem::EDIT, 1004, "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 30, 7, 38, 12},
             {DialogItem::UPDOWN, 1007, "", WS_VISIBLE | UDS_ARROWKEYS, 68, 7, 11, 13},
             {DialogItem::BUTTON, 1009, "Button1", BS_DEFPUSHBUTTON | WS_TABSTOP, 189, 24, 20, 6}};
  return t;
}

class Strip : public Dialog {
 public:
  // Id 1009 is the hidden default button, so Enter in the field counts an apply and copies the
  // field's text into x. An exchange that fails leaves x at its old value.
  Strip() : Dialog(StripTemplate()) {
    MapCommand(1009, [this] {
      ++applied;
      UpdateData(true);
    });
  }
  // Binding 1007 makes GetDlgItem(1007) return the arrows member. Id 1004 is exchanged with x both
  // ways: after creation it shows "1.5", and UpdateData(true) parses it back, raising the number
  // prompt on a bad text.
  void DoDataExchange(DataExchange* dx) override {
    dx->Control(1007, arrows);
    dx->Text(1004, x);
  }
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }
  // Counts only notifications from the arrows, whose Step sends one per step.
  bool OnNotify(NotifyHeader* header, intptr_t* result) override {
    if (header->idFrom == 1007) ++steps;
    return true;
  }
  SpinButtonCtrl arrows;
  float x = 1.5f;
  int applied = 0, oks = 0, cancels = 0, steps = 0;
};

class Shell : public FrameWnd {
 public:
  Wnd client;
  std::vector<unsigned> preKeys;
  int OnCreate() override {
    return client.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 100, 100), this, AFX_IDW_PANE_FIRST) ? 0 : -1;
  }
  // Records the wParam of each pre-translated message and lets every one go on; the key test reads
  // an empty record as proof that keys typed in the dialog never passed through the frame.
  bool PreTranslateMessage(Msg* msg) override {
    preKeys.push_back(static_cast<unsigned>(msg->wParam));
    return false;
  }
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::EnsureQt();
    app.SetMainWnd(&shell);
    ASSERT_TRUE(shell.LoadFrame("Korrin", {}, WS_OVERLAPPEDWINDOW));
    shell.ShowWindow(SW_SHOW);
  }
  Application app;
  Shell shell;
};

TEST_F(DialogTest, ModelessStripIsLaidOutInDialogUnitsAndBindsItsMembers) {
  Strip strip;
  ASSERT_TRUE(strip.CreateDialog(&shell.client));
  // 228 by 37 dialog units become 342 by 60 pixels. The expected values fit 1.5 pixels per unit
  // across and 13/8 down, rounded: the field's x of 30 gives 45, and its bottom at 7 + 12 = 19
  // gives 31.
  EXPECT_EQ(strip.GetClientRect(), Rect(0, 0, 342, 60));
  EXPECT_EQ(strip.GetDlgItem(1004)->GetRectInParent(), Rect(45, 11, 102, 31));
  EXPECT_EQ(strip.GetDlgItem(1007), &strip.arrows);
  EXPECT_EQ(strip.GetDlgItem(1004)->GetWindowText(), "1.5");
  EXPECT_EQ(Dialog::MapDialogRect(Rect(3, 8, 30, 30)), Rect(5, 13, 45, 49));
  strip.arrows.Step(true);
  EXPECT_EQ(strip.steps, 1);
}

TEST_F(DialogTest, KeysInADialogStayThereAndEnterPressesTheDefaultButton) {
  Strip strip;
  ASSERT_TRUE(strip.CreateDialog(&shell.client));
  strip.ShowWindow(SW_SHOW);
  auto* field = static_cast<Edit*>(strip.GetDlgItem(1004));
  field->SetFocus();
  field->SetWindowText("");
  ui_test::TypeText(field, "2.5");
  EXPECT_EQ(field->GetWindowText(), "2.5");
  // Enter goes to the hidden default button 1009, whose handler counts an apply and exchanges the
  // typed 2.5 into x; Escape then reaches OnCancel.
  ui_test::PressKey(field, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(strip.applied, 1);
  EXPECT_FLOAT_EQ(strip.x, 2.5f);
  ui_test::PressKey(field, Qt::Key_Escape, Qt::NoModifier, "\x1b");
  EXPECT_EQ(strip.cancels, 1);
  EXPECT_TRUE(shell.preKeys.empty());  // the frame never saw them
  shell.client.SetFocus();
  // A key on the frame's own client does pass through PreTranslateMessage, so the empty record
  // above comes from the dialog keeping its keys.
  ui_test::PressKey(&shell.client, Qt::Key_G, Qt::NoModifier, "g");
  EXPECT_FALSE(shell.preKeys.empty());
}

TEST_F(DialogTest, AFieldWithoutANumberShowsTheNumberPromptAndFailsTheExchange) {
  testing_support::MessageBoxRecorder boxes;
  Strip strip;
  ASSERT_TRUE(strip.CreateDialog(&shell.client));
  // Only finite decimal numbers: no hexadecimal, inf, nan or values beyond a float.
  const std::vector<std::string> bad = {"abc", "1.5x", "", "nan", "inf", "-INF", "0x10", "1e999", "1e39"};
  for (const std::string& text : bad) {
    strip.GetDlgItem(1004)->SetWindowText(text);
    EXPECT_FALSE(strip.UpdateData(true)) << text;
  }
  // Each failed text raises the same prompt once, and none of them moves x from its starting 1.5.
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>(bad.size(), "Please enter a number.")));
  EXPECT_FLOAT_EQ(strip.x, 1.5f);
  // Surrounding spaces are accepted and the number is stored.
  strip.GetDlgItem(1004)->SetWindowText(" -3.25 ");
  EXPECT_TRUE(strip.UpdateData(true));
  EXPECT_FLOAT_EQ(strip.x, -3.25f);
}

TEST_F(DialogTest, ModalDialogsEndWithTheirResult) {
  int seen = 0;
  // SetModalHook returns the hook it replaces. The hook runs while the dialog exists, and its IDOK
  // command ends DoModal with IDOK and destroys the dialog.
  auto previous = Dialog::SetModalHook([&](Dialog& d) {
    ++seen;
    EXPECT_TRUE(d.IsCreated());
    d.OnCommand(sys::IDOK, BN_CLICKED, nullptr);
  });
  AboutDialog about("About Korrin", {"Korrin Version 1.0", "Map editor"});
  EXPECT_EQ(about.DoModal(&shell), sys::IDOK);
  EXPECT_FALSE(about.IsCreated());
  Dialog::SetModalHook([](Dialog&) {});  // a dialog nobody ends is cancelled
  EXPECT_EQ(about.DoModal(&shell), sys::IDCANCEL);
  Dialog::SetModalHook(previous);
  // Only the first hook counted, because the second one replaced it.
  EXPECT_EQ(seen, 1);
}

// A modal dialog that places nothing itself stands centred on its owner, or on the main window
// when it names none.
TEST_F(DialogTest, AModalDialogStandsCentredOnItsOwner) {
  shell.MoveWindow(120, 60, 700, 500);
  const Rect owner = shell.GetWindowRect();
  Rect shown;
  auto previous = Dialog::SetModalHook([&](Dialog& d) {
    d.ShowWindow(SW_SHOW);  // framed, as the modal loop shows it
    ui_test::Pump(20);
    shown = d.GetWindowRect();
  });
  AboutDialog about("About Korrin", {"Korrin Version 1.0", "Map editor"});
  // The shell as owner first, then no owner, in which case the main window set in SetUp is the
  // reference; the centres may differ by up to 2 pixels.
  for (Wnd* parent : {static_cast<Wnd*>(&shell), static_cast<Wnd*>(nullptr)}) {
    about.DoModal(parent);
    EXPECT_NEAR((shown.left + shown.right) / 2, (owner.left + owner.right) / 2, 2) << parent;
    EXPECT_NEAR((shown.top + shown.bottom) / 2, (owner.top + owner.bottom) / 2, 2) << parent;
    EXPECT_LT(shown.Width(), owner.Width());
  }
  Dialog::SetModalHook(previous);
}

TEST_F(DialogTest, BitmapButtonsTakeTheirBitmapSizeClickAndReportMoves) {
  struct Hover : BitmapButton {
    int moves = 0;
    void OnMouseMove(unsigned flags, Point p) override { ++moves; }
  };
  struct Palette : Wnd {
    std::vector<unsigned> clicked;
    bool OnCommand(unsigned id, unsigned code, Wnd*) override {
      clicked.push_back(id);
      return true;
    }
  } palette;
  ASSERT_TRUE(palette.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 600, 40), &shell.client, 1));
  Hover button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, Rect(172, 2, 200, 30), &palette, 13));
  ASSERT_TRUE(button.LoadBitmaps(137, 139));
  button.SizeToContent();
  // SizeToContent replaces the 28 by 28 rectangle with the bitmap's size and keeps the top-left
  // corner: 172,2 to 204,34 is 32 by 32.
  EXPECT_EQ(button.GetRectInParent(), Rect(172, 2, 204, 34));
  // A plain move event with no button held must reach the overridden OnMouseMove exactly once.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(button.widget(), &move);
  EXPECT_EQ(button.moves, 1);
  ui_test::Click(&button, 5, 5);
  EXPECT_EQ(palette.clicked, (std::vector<unsigned>{13}));
  // The focus stays on the button after the click, so Space presses it again and sends a second
  // command with the same id.
  EXPECT_EQ(Wnd::GetFocus(), &button);  // keeps the focus after a click
  ui_test::PressKey(&button, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(palette.clicked.size(), 2u);
}

}  // namespace
