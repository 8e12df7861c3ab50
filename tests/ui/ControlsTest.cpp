#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/ui/HeldMouse.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using namespace ui;

// A parent that records the notifications of its controls.
class Parent : public Wnd {
 public:
  struct Command {
    unsigned id, code;
    std::string text;
  };
  std::vector<Command> commands;
  std::vector<NotifyUpDown> steps;
  intptr_t answer = 0;
  std::function<void(NotifyUpDown*)> onStep;
  std::function<void(unsigned code, Wnd* control)> onCommand;

  bool OnCommand(unsigned id, unsigned code, Wnd* control) override {
    commands.push_back({id, code, control ? control->GetWindowText() : ""});
    if (onCommand) onCommand(code, control);
    return true;
  }
  bool OnNotify(NotifyHeader* header, intptr_t* result) override {
    auto* n = reinterpret_cast<NotifyUpDown*>(header);
    steps.push_back(*n);
    if (onStep) onStep(n);
    *result = answer;
    return true;
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::EnsureQt();
    ASSERT_TRUE(parent.Create("p", WS_OVERLAPPED, Rect(0, 0, 300, 200), nullptr, 0));
    parent.ShowWindow(SW_SHOW);
  }
  Parent parent;
};

TEST_F(ControlsTest, EditNotifiesUpdateThenChangeForProgramAndTypedText) {
  Edit edit;
  ASSERT_TRUE(edit.Create("start", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, Rect(0, 0, 100, 20), &parent, 102));
  EXPECT_TRUE(parent.commands.empty());  // the creation text is not a change
  edit.SetWindowText("abc");
  edit.SetWindowText("abc");  // the same text again still notifies
  ASSERT_EQ(parent.commands.size(), 4u);
  EXPECT_EQ(parent.commands[0].code, unsigned(EN_UPDATE));
  EXPECT_EQ(parent.commands[1].code, unsigned(EN_CHANGE));
  EXPECT_EQ(parent.commands[1].id, 102u);
  parent.commands.clear();
  edit.SetFocus();
  EXPECT_TRUE(Wnd::IsFocusEditControl());
  edit.SetSel(-1, -1);
  ui_test::TypeText(&edit, "d");
  ASSERT_EQ(parent.commands.size(), 2u);
  EXPECT_EQ(parent.commands[1].text, "abcd");
}

// The selection reads back as set (the cursor twice without one), and the focus leaving the
// edit tells the parent with EN_KILLFOCUS.
TEST_F(ControlsTest, EditTellsItsSelectionAndWhenItLosesTheFocus) {
  Edit edit, other;
  ASSERT_TRUE(edit.Create("12345", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, Rect(0, 0, 100, 20), &parent, 102));
  ASSERT_TRUE(other.Create("", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, Rect(0, 40, 100, 60), &parent, 103));
  edit.SetFocus();
  int start = -1, end = -1;
  edit.SetSel(1, 3);
  edit.GetSel(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
  edit.SetSel(-1, -1);
  ui_test::PressKey(&edit, Qt::Key_Home);
  ui_test::PressKey(&edit, Qt::Key_Right);
  edit.GetSel(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 1));
  parent.commands.clear();
  other.SetFocus();
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0].id, 102u);
  EXPECT_EQ(parent.commands[0].code, unsigned(EN_KILLFOCUS));
}

TEST_F(ControlsTest, EditWithoutAutoScrollStopsTypingAtItsWidthAndKeepsItsLimit) {
  Edit edit;
  ASSERT_TRUE(edit.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 30, 20), &parent, 1));
  edit.SetFocus();
  ui_test::TypeText(&edit, "wwwwwwwwwwwwwwww");
  const std::string fitted = edit.GetWindowText();
  EXPECT_LT(fitted.size(), 16u);
  EXPECT_GT(fitted.size(), 0u);
  Edit limited;
  ASSERT_TRUE(limited.Create("", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, Rect(0, 40, 200, 60), &parent, 2));
  limited.LimitText(7);
  limited.SetFocus();
  ui_test::TypeText(&limited, "123456789");
  EXPECT_EQ(limited.GetWindowText(), "1234567");
  // The limit is on typing only: the program's text is kept whole.
  limited.SetWindowText("123456789");
  EXPECT_EQ(limited.GetWindowText(), "123456789");
}

// A text the program sets shows from its first character, with or without the focus, as in a
// Windows edit control; typing after the program gave the field the focus adds to the text's
// end.
TEST_F(ControlsTest, AProgramTextShowsFromItsFirstCharacterAndTypingAddsAtItsEnd) {
  Edit edit;
  ASSERT_TRUE(edit.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, Rect(0, 0, 40, 20), &parent, 1));
  auto* line = static_cast<QLineEdit*>(edit.widget());
  edit.SetWindowText("-0.00101137");
  ASSERT_GT(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->contentsRect().width());
  EXPECT_TRUE(ui_test::ShowsFromStart(edit, 3));
  edit.SetFocus();
  ui_test::TypeText(&edit, "5");
  EXPECT_EQ(edit.GetWindowText(), "-0.001011375");
  edit.SetWindowText("-0.00202274");
  EXPECT_TRUE(ui_test::ShowsFromStart(edit, 3));
}

// A handler that rewrites a typed text (a field restoring or reformatting it) leaves the cursor
// at the end, so the next typed character follows the text.
TEST_F(ControlsTest, TypingGoesOnAfterATextItsHandlerRewrote) {
  Edit edit;
  ASSERT_TRUE(edit.Create("", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, Rect(0, 0, 100, 20), &parent, 1));
  parent.onCommand = [](unsigned code, Wnd* control) {
    if (code != EN_CHANGE) return;
    std::string text = control->GetWindowText();
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (text != control->GetWindowText()) control->SetWindowText(text);
  };
  edit.SetFocus();
  ui_test::TypeText(&edit, "abc");
  EXPECT_EQ(edit.GetWindowText(), "ABC");
  parent.onCommand = nullptr;
}

TEST_F(ControlsTest, ButtonClicksReachTheParentAndManualCheckBoxesDoNotToggle) {
  Button push, manual, automatic;
  ASSERT_TRUE(push.Create("Go", WS_CHILD | WS_VISIBLE, Rect(0, 0, 80, 20), &parent, 11));
  ASSERT_TRUE(manual.Create("", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, Rect(0, 30, 80, 50), &parent, 12));
  ASSERT_TRUE(automatic.Create("", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, Rect(0, 60, 80, 80), &parent, 13));
  push.Click();
  manual.Click();
  automatic.Click();
  ASSERT_EQ(parent.commands.size(), 3u);
  EXPECT_EQ(parent.commands[0].id, 11u);
  EXPECT_EQ(parent.commands[0].code, unsigned(BN_CLICKED));
  EXPECT_EQ(manual.GetCheck(), 0);
  EXPECT_EQ(automatic.GetCheck(), 1);
  manual.SetCheck(1);
  EXPECT_EQ(manual.GetCheck(), 1);
  EXPECT_EQ(parent.commands.size(), 3u);  // SetCheck notifies nothing
  ui_test::Click(&push, 5, 5);
  EXPECT_EQ(parent.commands.size(), 4u);
}

TEST_F(ControlsTest, ButtonClicksRunTheMappedCommandOtherNotificationsDoNot) {
  struct Popup : Wnd {
    int loads = 0;
    Popup() { MapCommand(111, [this] { ++loads; }); }
  } popup;
  ASSERT_TRUE(popup.Create("Texture Preview", WS_POPUP | WS_CAPTION, Rect(0, 0, 300, 300), &parent, 0));
  Button load;
  Edit field;
  ASSERT_TRUE(load.Create("Load Texture", WS_CHILD | WS_VISIBLE, Rect(160, 140, 260, 165), &popup, 111));
  ASSERT_TRUE(field.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 50, 20), &popup, 111));
  field.SetWindowText("x");  // EN_UPDATE and EN_CHANGE of the same id
  EXPECT_EQ(popup.loads, 0);
  load.Click();
  EXPECT_EQ(popup.loads, 1);
}

TEST_F(ControlsTest, SpinReportsEveryStepBeforeMovingAlsoAtTheEnds) {
  SpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 16, 18), &parent, 101));
  int lower, upper;
  spin.GetRange(lower, upper);
  EXPECT_EQ(lower, 100);
  EXPECT_EQ(upper, 0);
  spin.Step(true);  // default range: the up arrow steps by -1
  ASSERT_EQ(parent.steps.size(), 1u);
  EXPECT_EQ(parent.steps[0].iDelta, -1);
  EXPECT_EQ(parent.steps[0].hdr.code, UDN_DELTAPOS);
  EXPECT_EQ(parent.steps[0].hdr.idFrom, 101);

  spin.SetRange(0, 10);
  spin.SetPos(10);
  spin.Step(true);  // at the upper end: reported, position stays
  EXPECT_EQ(parent.steps.back().iPos, 10);
  EXPECT_EQ(parent.steps.back().iDelta, 1);
  EXPECT_EQ(spin.GetPos(), 10);
  // The step moves from wherever the handler put the position.
  parent.onStep = [&](NotifyUpDown*) { spin.SetPos(4); };
  spin.Step(false);
  EXPECT_EQ(spin.GetPos(), 3);
  parent.onStep = nullptr;
  parent.answer = 1;  // a non-zero answer cancels the step
  spin.Step(false);
  EXPECT_EQ(spin.GetPos(), 3);
  parent.answer = 0;
  spin.SetAccel({{0, 1}, {2, 2}, {5, 5}});
  spin.Step(true, 2.5);
  EXPECT_EQ(parent.steps.back().iDelta, 2);
  spin.Step(true, 6.0);
  EXPECT_EQ(parent.steps.back().iDelta, 5);
  EXPECT_EQ(spin.GetPos(), 10);
  // A click on the lower half steps down.
  const size_t before = parent.steps.size();
  ui_test::Click(&spin, 8, 15);
  ASSERT_EQ(parent.steps.size(), before + 1);
  EXPECT_EQ(parent.steps.back().iDelta, -1);
}

// A held arrow repeats while the button is held and stops at the release, also at a release
// that a modal window opened over it took.
TEST_F(ControlsTest, AHeldArrowRepeatsOnlyWhileItsButtonIsHeld) {
  SpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 16, 18), &parent, 101));
  for (bool boxOpens : {false, true}) {
    parent.steps.clear();
    ui_test::SystemMouse(&spin, 8, 4, true);
    ui_test::Pump(700);
    const size_t held = parent.steps.size();
    EXPECT_GT(held, 2u);
    Parent box;
    if (boxOpens) {
      ASSERT_TRUE(box.Create("box", WS_OVERLAPPED, Rect(400, 0, 500, 100), nullptr, 0));
      box.widget()->setWindowModality(Qt::ApplicationModal);
      box.ShowWindow(SW_SHOW);
    }
    ui_test::SystemMouse(&spin, 8, 4, false);
    box.DestroyWindow();
    ui_test::Pump(300);
    EXPECT_LE(parent.steps.size(), held + 1) << (boxOpens ? "released in a box" : "released over the arrow");
  }
}

// A step whose handler raised a message box ends the press: the box took the release, and each
// repeat would raise the box again.
TEST_F(ControlsTest, AStepThatRaisesAMessageBoxLetsTheArrowGo) {
  testing_support::MessageBoxRecorder boxes;
  SpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create("", WS_CHILD | WS_VISIBLE, Rect(0, 0, 16, 18), &parent, 101));
  parent.onStep = [](NotifyUpDown*) { sys::MessageBox("Please enter a number."); };
  ui_test::SystemMouse(&spin, 8, 14, true);  // held all along
  ui_test::Pump(700);
  EXPECT_EQ(parent.steps.size(), 1u);
  EXPECT_EQ(boxes.texts().size(), 1u);
  ui_test::SystemMouse(&spin, 8, 14, false);
}

}  // namespace
