/*
 * Drives a ScrollView panel directly through its row, group, mouse and scroll entry points, then
 * checks the layout numbers, visibility, scroll state and callback records that result. Most tests
 * use PanelFixture's 200x500 panel and its Record callback; one uses the global thePropertyPanel
 * and destroys its parent window before returning. Layout numbers follow from a 20-pixel top
 * margin, 26-pixel group headers and 30-pixel rows. An expanded group is therefore 26 plus 30 per
 * row tall, and a collapsed one 26.
 */
#include <gtest/gtest.h>

#include "panel/EditBox.h"
#include "panel/PanelMessages.h"
#include "panel/RLButton.h"
#include "panel/RLCButton.h"
#include "panel/RollOut.h"
#include "panel/SpinEditBox.h"
#include "tests/panel/PanelTestSupport.h"

namespace {

using namespace panel_test;

TEST_F(PanelFixture, RowsAreHandedOutInOrderUpToOneHundred) {
  EXPECT_EQ(Add(PANEL_EDITBOX), -1);  // no group yet: nothing is made
  panel.AddRollOut("Name of Object");
  // Casting i % 4 cycles through kind values 0 to 3; each returned index equals the number of rows
  // made before it.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Add(static_cast<PanelControlKind>(i % 4)), i);
  // The hundred-and-first row is refused with -1 and the count stays at 100.
  EXPECT_EQ(Add(PANEL_BUTTON), -1);
  EXPECT_EQ(panel.GetControlCount(), 100);
  // Control IDs trace as row plus 10: row 7 has ID 17.
  EXPECT_EQ(panel.GetRow(7).control->GetDlgCtrlID(), 17);
  // Row calls outside 0..99 or on free rows are ignored.
  panel.SetControlText(-1, "x");
  // A null text is ignored, so row 0's window text stays empty.
  panel.SetControlText(0, nullptr);
  EXPECT_EQ(panel.GetRow(0).control->GetWindowText(), "");
  panel.SetControlValue(100, 1.0f);
  panel.SetSpinRange(-1, 1, 0, 1, true);
  panel.Clear();
  EXPECT_EQ(panel.GetControlCount(), 0);
  // Clear frees every row, leaving a null control pointer behind.
  EXPECT_EQ(panel.GetRow(0).control, nullptr);
  panel.SetControlText(0, "x");
  // Numbering restarts at 0 once a group is added again.
  panel.AddRollOut("Again");
  EXPECT_EQ(Add(PANEL_CHECKBOX), 0);
}

TEST_F(PanelFixture, GroupsStackHeadersAndControlsAndToggleOnHeaderClicks) {
  panel.AddRollOut("First");
  const int a = Add(PANEL_EDITBOX), b = Add(PANEL_BUTTON);
  panel.AddRollOut("Second");
  const int c = Add(PANEL_CHECKBOX);
  const auto& groups = panel.GetRollOut()->GetGroups();
  ASSERT_EQ(groups.size(), 2u);
  // Layout trace: group 0 is at 20 with a 26-pixel header, so row a sits at 46 and row b 30 lower
  // at 76. The group is 26 + 2 x 30 = 86 tall, which puts group 1 at 106 and row c at 132.
  EXPECT_EQ(groups[0]->y, 20);
  EXPECT_EQ(TopOf(a), 46);
  EXPECT_EQ(TopOf(b), 76);
  EXPECT_EQ(groups[0]->rect.Height(), 86);
  EXPECT_EQ(groups[1]->y, 106);
  EXPECT_EQ(TopOf(c), 132);
  // The 140-wide row is centred in the 180-pixel column: (180 - 140) / 2 = 20, so it spans 20 to
  // 160.
  EXPECT_EQ(panel.GetRow(a).control->GetRectInParent().left, 20);
  EXPECT_EQ(panel.GetRow(a).control->GetRectInParent().right, 160);
  // Total height is group 1's top plus its 26 + 30 = 56 pixels.
  EXPECT_EQ(panel.GetRollOut()->GetTotalHeight(), 106 + 56);

  // Header borders and points beside the 158-pixel strip toggle nothing.
  for (ui::Point miss : {ui::Point{11, 28}, ui::Point{169, 28}, ui::Point{50, 20}, ui::Point{50, 36}, ui::Point{5, 28}})
    EXPECT_EQ(panel.GetRollOut()->OnClick(0, miss), (ui::Point{-1, -1}));
  EXPECT_TRUE(groups[0]->expanded);

  // A hit at y 28 is 8 pixels into the header at 20; collapsing removes 60 pixels of rows, so
  // group 1 moves to 46, row c to 72, and row a is hidden.
  panel.OnLButtonUp(0, {50, 28});  // collapse the first group
  EXPECT_FALSE(groups[0]->expanded);
  EXPECT_EQ(groups[1]->y, 106 - 60);
  EXPECT_EQ(TopOf(c), 72);
  EXPECT_FALSE(panel.GetRow(a).control->GetStyle() & ui::WS_VISIBLE);
  EXPECT_EQ(panel.GetRollOut()->GetTotalHeight(), 46 + 56);
  // Re-expanding restores every position and shows the rows again.
  panel.OnLButtonUp(0, {50, 28});  // and expand it again
  EXPECT_TRUE(groups[0]->expanded);
  EXPECT_EQ(groups[1]->y, 106);
  EXPECT_EQ(TopOf(c), 132);
  EXPECT_EQ(TopOf(b), 76);
  EXPECT_TRUE(panel.GetRow(b).control->GetStyle() & ui::WS_VISIBLE);
}

TEST_F(PanelFixture, SpinRangeTakesTheMaximumFirstAndValuesSetQuietly) {
  panel.AddRollOut("Light");
  const int spin = Add(PANEL_SPINEDIT), box = Add(PANEL_CHECKBOX), name = Add(PANEL_EDITBOX);
  // Maximum 255, minimum 0, 255 steps, integer mode: the value shows with no decimals and the spin
  // position equals the value.
  panel.SetSpinRange(spin, 255, 0, 255, true);
  panel.SetControlText(spin, "Red");
  panel.SetControlValue(spin, 200.0f);
  auto* edit = static_cast<SpinEditBox*>(panel.GetRow(spin).control);
  EXPECT_FALSE(edit->IsFloatMode());
  EXPECT_EQ(edit->GetIntValue(), 200);
  EXPECT_EQ(edit->GetText(), "200");
  EXPECT_EQ(edit->GetCaption(), "Red");
  EXPECT_EQ(edit->GetSpin().GetPos(), 200);
  // Any nonzero value ticks a checkbox; 0.5 gives check 1.
  panel.SetControlValue(box, 0.5f);
  EXPECT_EQ(static_cast<RLCButton*>(panel.GetRow(box).control)->GetCheck(), 1);
  panel.SetControlValue(box, 0.0f);
  EXPECT_EQ(static_cast<RLCButton*>(panel.GetRow(box).control)->GetCheck(), 0);
  panel.SetControlValue(name, 1.0f);
  // The caption set by text on the spin row did not report either.
  EXPECT_TRUE(Calls().empty());  // nothing set by value reports
}

TEST_F(PanelFixture, ClicksAndEditsReachTheRowCallback) {
  panel.AddRollOut("Actions");
  const int button = Add(PANEL_BUTTON), box = Add(PANEL_CHECKBOX), name = Add(PANEL_EDITBOX);
  // A button click reports a null text, zero as the second argument, its row and the row's user
  // data.
  static_cast<RLButton*>(panel.GetRow(button).control)->Click();
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_TRUE(Calls()[0].nullText);
  EXPECT_EQ(Calls()[0].zero, 0);
  EXPECT_EQ(Calls()[0].row, button);
  EXPECT_EQ(Calls()[0].userData, &userData);

  // A checkbox click ticks the box and reports from its row.
  static_cast<RLCButton*>(panel.GetRow(box).control)->Click();
  EXPECT_EQ(Calls().back().row, box);
  EXPECT_EQ(static_cast<RLCButton*>(panel.GetRow(box).control)->GetCheck(), 1);

  Calls().clear();
  panel.SetControlText(name, "Box");  // the program's text is reported too
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].text, "Box");
  // A message from a control in no row is ignored.
  RLButton stranger;
  // The last argument names the sender; it matches no row, so no call is recorded.
  panel.SendMessage(WM_RLBUTTON_CLICKED, 0, reinterpret_cast<intptr_t>(&stranger));
  EXPECT_EQ(Calls().size(), 1u);
}

// The box is ticked before the row hears of the click, so a callback that clears it wins.
void ClearBox(const char*, int, int row, void*) { thePropertyPanel.SetControlValue(row, 0.0f); }

TEST(PanelGlobal, CheckBoxCleared_ByItsCallbackStaysClear) {
  ui::Application::EnsureQt();
  ui::Wnd top;
  ASSERT_TRUE(top.Create("top", ui::WS_OVERLAPPED, ui::Rect(0, 0, 300, 600), nullptr, 0));
  ASSERT_TRUE(thePropertyPanel.Create(ui::Rect(0, 0, 200, 500), ui::Size{300, 1000}, &top));
  thePropertyPanel.AddRollOut("Toggle");
  // The callback unticks its own row through the global panel while the click is being reported.
  const int row = thePropertyPanel.AddControl(PANEL_CHECKBOX, &ClearBox, kRowRect, nullptr);
  auto* box = static_cast<RLCButton*>(thePropertyPanel.GetRow(row).control);
  box->Click();
  EXPECT_EQ(box->GetCheck(), 0);
  // After its rows are cleared and its parent window destroyed, the global panel reports itself
  // uncreated.
  thePropertyPanel.Clear();
  top.DestroyWindow();  // the panel object outlives its window
  EXPECT_FALSE(thePropertyPanel.IsCreated());
}

// A row whose callback empties the panel, as deselecting the object does.
ScrollView* clearedPanel = nullptr;
// Runs inside a control's notification, removes that control's own row and starts a new group,
// leaving the panel with no rows.
void ClearPanel(const char*, int, int, void*) {
  clearedPanel->Clear();
  clearedPanel->AddRollOut("Next Object");
}

TEST_F(PanelFixture, ACallbackMayClearThePanelUnderTheNotifyingControl) {
  clearedPanel = &panel;
  auto fill = [&](PanelControlKind kind) {
    panel.Clear();
    panel.AddRollOut("Object");
    const int row = panel.AddControl(kind, &ClearPanel, kRowRect, nullptr);
    return panel.GetRow(row).control;
  };
  // Each kind notifies through its own action: button click, checkbox click, a typed character, a
  // spin step and setting the spin's edit text, and each has its row cleared beneath it.
  static_cast<RLButton*>(fill(PANEL_BUTTON))->Click();
  EXPECT_EQ(panel.GetControlCount(), 0);
  static_cast<RLCButton*>(fill(PANEL_CHECKBOX))->Click();
  auto* name = static_cast<EditBox*>(fill(PANEL_EDITBOX));
  name->SetFocus();
  name->ReplaceSel("A");
  auto* spin = static_cast<SpinEditBox*>(fill(PANEL_SPINEDIT));
  spin->GetSpin().Step(true);
  spin = static_cast<SpinEditBox*>(fill(PANEL_SPINEDIT));
  spin->GetEdit().SetWindowText("2.5");
  EXPECT_EQ(panel.GetControlCount(), 0);
  ui::Application::ProcessEvents();  // the retired controls are deleted now
}

TEST_F(PanelFixture, NameFieldPutsTheLastValidTextBackAndReportsItTwice) {
  panel.AddRollOut("Name of Object");
  const int name = Add(PANEL_EDITBOX);
  auto* edit = static_cast<EditBox*>(panel.GetRow(name).control);
  panel.SetControlText(name, "Box");
  Calls().clear();
  edit->SetFocus();
  edit->SetSel(3, 3);
  // Typing an underscore after Box makes an invalid text: the field puts Box back and reports it
  // twice.
  edit->ReplaceSel("_");
  EXPECT_EQ(edit->GetWindowText(), "Box");
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].text, "Box");
  EXPECT_EQ(Calls()[1].text, "Box");
  // Bytes of 128 and more are invalid; an empty text is valid; long texts are cut to 199.
  Calls().clear();
  edit->SetWindowText("Caf\xe9");
  EXPECT_EQ(edit->GetWindowText(), "Box");
  edit->SetWindowText("");
  EXPECT_EQ(Calls().back().text, "");
  edit->SetWindowText(std::string(300, 'a'));
  // A 300-character text keeps only its first 199 characters as the last valid text.
  EXPECT_EQ(std::string(edit->GetLastGood()), std::string(199, 'a'));
}

// A name the program shows stands whole, whatever characters it holds, and is reported as it
// stands; what is typed afterwards keeps to letters and digits.
TEST_F(PanelFixture, AShownNameStandsWholeAndTypingStillRefusesASpace) {
  panel.AddRollOut("Name of Object");
  const int name = Add(PANEL_EDITBOX);
  auto* edit = static_cast<EditBox*>(panel.GetRow(name).control);
  for (const char* shown : {"Light A", "Caf\xe9 #2", "", "Box"}) {
    Calls().clear();
    // Program-set text shows unchanged and reports once, even with a space, a high byte or nothing
    // at all.
    panel.SetControlText(name, shown);
    EXPECT_EQ(edit->GetWindowText(), shown);
    ASSERT_EQ(Calls().size(), 1u) << shown;
    EXPECT_EQ(Calls()[0].text, shown);
  }
  panel.SetControlText(name, "Light A");
  edit->SetFocus();
  edit->SetSel(7, 7);
  edit->ReplaceSel("1");  // "Light A1" is typed: the space refuses it
  EXPECT_EQ(edit->GetWindowText(), "Light A");
  EXPECT_EQ(Calls().back().text, "Light A");
  edit->SetSel(0, -1);
  // Replacing the whole selection with Lamp is accepted; the following space is refused and Lamp
  // is reported again.
  edit->ReplaceSel("Lamp");
  EXPECT_EQ(edit->GetWindowText(), "Lamp");
  edit->ReplaceSel(" ");
  EXPECT_EQ(edit->GetWindowText(), "Lamp");
  EXPECT_EQ(Calls().back().text, "Lamp");
}

TEST_F(PanelFixture, ContentShorterThanThePanelLeavesADisabledBarAtTheTop) {
  panel.AddRollOut("Short");
  Add(PANEL_BUTTON);
  // One button makes 20 + 26 + 30 = 76 pixels of content, under the 500-pixel page: the bar stays
  // hidden and disabled, and the visible rect is the whole panel.
  EXPECT_FALSE(panel.IsScrollBarShown());
  EXPECT_EQ(panel.GetScrollOffsets(), (ui::Point{0, 0}));
  EXPECT_FALSE(panel.GetVerticalBar().IsWindowEnabled());
  EXPECT_EQ(panel.GetVisibleRect(), ui::Rect(0, 0, 200, 500));
}

TEST_F(PanelFixture, ScrollCodesMoveTheContentAndTheControlsWithIt) {
  panel.AddRollOut("Long");
  for (int i = 0; i < 20; ++i) Add(PANEL_BUTTON);  // 20 + 26 + 20 x 30 = 646 pixels
  ASSERT_TRUE(panel.IsScrollBarShown());
  const int height = panel.GetContentRect().Height();
  EXPECT_EQ(height, 646);
  struct Case {
    unsigned code;
    int thumb;
    int expected;
  };
  // Page 500: the last position is 646 - 500 + 1 = 147.
  const Case cases[] = {{ui::SB_LINEDOWN, 0, 5},    {ui::SB_LINEDOWN, 0, 10},  {ui::SB_BOTTOM, 0, 25},
                        {ui::SB_LINEUP, 0, 20},     {ui::SB_TOP, 0, 5},        {ui::SB_TOP, 0, 0},
                        {ui::SB_PAGEDOWN, 0, 147},  {ui::SB_PAGEUP, 0, 0},     {ui::SB_THUMBTRACK, 60, 60},
                        {ui::SB_THUMBPOSITION, 40, 40}, {ui::SB_ENDSCROLL, 0, 40}, {ui::SB_LINEUP, 0, 35}};
  // Line codes move 5. SB_TOP and SB_BOTTOM move 15 toward their end (10 to 25, 20 to 5, 5 to 0).
  // Page codes clamp to 0 and 147, thumb codes take the thumb value, and SB_ENDSCROLL leaves 40 as
  // it is.
  for (const Case& c : cases) {
    panel.OnVScroll(c.code, c.thumb, &panel.GetVerticalBar());
    EXPECT_EQ(panel.GetScrollOffsets().y, c.expected) << c.code;
    EXPECT_EQ(panel.GetVerticalBar().GetScrollPos(), c.expected) << c.code;
    // Controls sit at their content top minus the offset: row 0 at 46, row 19 at 46 + 570.
    EXPECT_EQ(TopOf(0), 46 - c.expected) << c.code;
    EXPECT_EQ(TopOf(19), 46 + 19 * 30 - c.expected) << c.code;
  }
  // The scroll bar's own actions arrive as the same codes.
  panel.GetVerticalBar().Scroll(ui::SB_LINEDOWN);
  // From 35, one line down gives 40.
  EXPECT_EQ(panel.GetScrollOffsets().y, 40);
  // A header is hit where it is shown: 40 pixels above its content position.
  EXPECT_EQ(panel.GetRollOut()->OnClick(0, {50, 28 - 40}), (ui::Point{-1, 20}));
}

TEST_F(PanelFixture, GrowingOrShrinkingWhileScrolledKeepsControlsAtContentMinusScroll) {
  panel.AddRollOut("Long");
  for (int i = 0; i < 20; ++i) Add(PANEL_BUTTON);
  // Scrolled to 140 of the 147 maximum before a second group grows the content to 646 + 56 = 702.
  panel.OnVScroll(ui::SB_THUMBPOSITION, 140, &panel.GetVerticalBar());
  panel.AddRollOut("More");
  Add(PANEL_BUTTON);  // grows while scrolled
  auto check = [&] {
    const int pos = panel.GetScrollOffsets().y;
    const int height = panel.GetContentRect().Height();
    EXPECT_GE(pos, 0);
    EXPECT_LE(pos, std::max(0, height - 500));
    EXPECT_EQ(TopOf(0), 46 - pos);
    // Row 20 heads the second group, which starts at 646 where the first ends, plus its 26-pixel
    // header.
    EXPECT_EQ(TopOf(20), 20 + 646 - 20 + 26 - pos);
  };
  check();
  // The header is hit at its shown position, content y 28 minus the scroll.
  panel.OnLButtonUp(0, {50, 28 - panel.GetScrollOffsets().y});  // collapse the long group
  const int pos = panel.GetScrollOffsets().y;
  EXPECT_EQ(pos, 0);  // the content now fits
  // Collapsed, the first group is 26 tall, so group 2 is at 46 and its row at 72.
  EXPECT_EQ(TopOf(20), 20 + 26 + 26);
  // Clearing keeps the scroll position; the new rows stand where the content says.
  panel.OnLButtonUp(0, {50, 28});
  panel.OnVScroll(ui::SB_THUMBPOSITION, 100, &panel.GetVerticalBar());
  panel.Clear();
  panel.AddRollOut("Fresh");
  const int row = Add(PANEL_BUTTON);
  // The fresh content is 76 pixels and fits the page, so the row stands at 46 and the offset ends
  // at 0.
  EXPECT_EQ(TopOf(row), 46);
  EXPECT_EQ(panel.GetScrollOffsets().y, 0);
}

}  // namespace
