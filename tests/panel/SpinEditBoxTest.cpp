#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "panel/SpinEditBox.h"
#include "tests/panel/PanelTestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using namespace panel_test;

class SpinEditTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    panel.AddRollOut("Values");
    row = Add(PANEL_SPINEDIT);
    spin = static_cast<SpinEditBox*>(panel.GetRow(row).control);
    Calls().clear();
  }
  void ClickUp() { spin->GetSpin().Step(true); }
  void ClickDown() { spin->GetSpin().Step(false); }
  void Type(const std::string& text) { spin->GetEdit().SetWindowText(text); }
  std::vector<std::string> Reports() {
    std::vector<std::string> texts;
    for (const Call& c : Calls()) texts.push_back(c.text);
    return texts;
  }

  int row = -1;
  SpinEditBox* spin = nullptr;
};

TEST_F(SpinEditTest, StartsAtZeroAndMeasures130By18) {
  EXPECT_EQ(spin->GetText(), " 0.000");
  EXPECT_EQ(spin->GetCaption(), "U Scale");
  EXPECT_EQ(spin->GetWindowRect(), ui::Rect(0, 0, 130, 18));
  // The caption's room reaches x 62, the edit is 44 wide and the arrows 16.
  EXPECT_EQ(spin->GetEdit().GetRectInParent(), ui::Rect(62, 0, 106, 18));
  EXPECT_EQ(spin->GetSpin().GetRectInParent(), ui::Rect(106, 0, 122, 18));
  SpinEditBox right;
  ASSERT_TRUE(right.Create("Red", 200, 0, 0, 255, 255, SpinEditBox::RIGHT_ALIGNED, &panel, 7));
  EXPECT_EQ(right.GetWindowRect(), ui::Rect(200 - 80 - 15 - 4, 0, 200, 18));
  EXPECT_EQ(right.GetEdit().GetRectInParent(), ui::Rect(99 - 80, 0, 99 - 36, 18));
  EXPECT_EQ(right.GetText(), "0");
}

TEST_F(SpinEditTest, ValueSetFromOutsideIsQuietAndArrowsStepFromIt) {
  panel.SetControlValue(row, 2.5f);
  EXPECT_EQ(spin->GetText(), " 2.500");
  EXPECT_TRUE(Calls().empty());
  ClickUp();
  EXPECT_EQ(spin->GetText(), " 2.600");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"   2.6000"}));
  ClickDown();
  EXPECT_EQ(spin->GetText(), " 2.500");
  EXPECT_EQ(Reports().back(), "   2.5000");
  ClickDown();
  EXPECT_EQ(spin->GetText(), " 2.400");
}

TEST_F(SpinEditTest, TheFirstClickAfterASetValueStepsFromWhereTheValueStands) {
  struct Case {
    float set;
    bool up;
    const char* shown;
  };
  // Between two steps (2.55) a down click lands on the step below, an up click on the one above.
  for (const Case& c : {Case{2.5f, false, " 2.400"}, Case{2.5f, true, " 2.600"}, Case{2.55f, false, " 2.500"},
                        Case{2.55f, true, " 2.600"}, Case{0.7f, false, " 0.600"}}) {
    panel.SetControlValue(row, 5.0f);  // an on-step value first, so no off-step mark is left over
    spin->GetSpin().Step(true);
    panel.SetControlValue(row, c.set);
    spin->GetSpin().Step(c.up);
    EXPECT_EQ(spin->GetText(), c.shown) << c.set << (c.up ? " up" : " down");
  }
}

// A value wider than the edit shows its leading digits, set by the program or by an arrow
// click.
TEST_F(SpinEditTest, AWideValueShowsFromItsFirstCharacter) {
  spin->SetRange(0, 1e7f, 100, false);
  spin->SetValue(1234567.875f);
  ASSERT_EQ(spin->GetText(), "1234567.9");
  ASSERT_TRUE(ui_test::WiderThanTheField(spin->GetEdit()));
  EXPECT_TRUE(ui_test::ShowsFromStart(spin->GetEdit(), 2));
  ClickUp();
  ASSERT_EQ(spin->GetText(), "1300000.0");
  EXPECT_TRUE(ui_test::ShowsFromStart(spin->GetEdit(), 2));
}

TEST_F(SpinEditTest, FloatValuesShowWithDecimalsByMagnitude) {
  struct Case {
    float value;
    const char* shown;
  };
  spin->SetRange(0, 1000, 1000, false);
  for (const Case& c : {Case{150, " 150.0"}, Case{50, " 50.00"}, Case{5, " 5.000"}, Case{100, "100.00"},
                        Case{10, "10.000"}, Case{0, " 0.000"}}) {
    spin->SetValue(c.value);
    EXPECT_EQ(spin->GetText(), c.shown) << c.value;
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SpinEditTest, TypedTextIsCheckedByMode) {
  struct Case {
    bool integer;
    const char* typed;
    bool accepted;
  };
  const Case cases[] = {
      {false, "3.5", true},  {false, " 4", true},  {false, "1.2.3", false}, {false, "-1", false},
      {false, "2e1", false}, {true, "42", true},   {true, "4.2", false},    {true, " 7", false},
      {true, "-3", false},
  };
  for (const Case& c : cases) {
    spin->SetRange(0, 100, 100, c.integer);
    spin->SetValue(1.0f);
    Calls().clear();
    Type(c.typed);
    EXPECT_EQ(!Calls().empty(), c.accepted) << c.typed;
    if (!c.accepted) {
      EXPECT_EQ(spin->GetText(), c.integer ? "1" : " 1.000") << c.typed;
    }
  }
  // A typed value outside the range keeps the old one.
  spin->SetRange(0, 10, 100, false);
  spin->SetValue(3.0f);
  Calls().clear();
  Type("12");
  EXPECT_EQ(spin->GetFloatValue(), 3.0f);
  EXPECT_EQ(spin->GetText(), " 3.000");
}

TEST_F(SpinEditTest, SwitchingToIntegerAcceptsTheFloatTextOnceAndReportsIt) {
  panel.SetControlValue(row, 4.0f);
  panel.SetSpinRange(row, 255, 0, 255, true);
  EXPECT_EQ(spin->GetText(), " 4.000");  // untouched by the range change
  Type(" 4.000");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"4"}));
  EXPECT_EQ(spin->GetText(), "4");
  Calls().clear();
  Type("4.0");  // refused now
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(spin->GetText(), "4");
}

TEST_F(SpinEditTest, ClicksAfterTypingNeverLeaveTheRange) {
  panel.SetSpinRange(row, 255, 0, 255, true);
  ClickUp();
  Type("0");
  ClickDown();
  EXPECT_EQ(spin->GetIntValue(), 0);
  EXPECT_EQ(spin->GetText(), "0");
  for (int i = 0; i < 300; ++i) ClickUp();
  EXPECT_EQ(spin->GetIntValue(), 255);
  ClickDown();
  EXPECT_EQ(spin->GetIntValue(), 254);
}

TEST_F(SpinEditTest, EmptyRangesAndNoStepsDivideByNothing) {
  spin->SetRange(0, 10, 0, false);
  spin->SetValue(4.0f);
  ClickUp();
  ClickDown();
  EXPECT_EQ(spin->GetFloatValue(), 0.0f);
  spin->SetRange(5, 5, 10, false);
  spin->SetValue(5.0f);
  EXPECT_EQ(spin->GetSpin().GetPos(), 0);
  ClickUp();
  EXPECT_EQ(spin->GetFloatValue(), 5.0f + 0.0f);
}

TEST_F(SpinEditTest, ValuesOutsideTheRangeOrNotANumberShowInsideIt) {
  struct Case {
    float value;
    const char* shown;
    int position;
  };
  for (const Case& c : {Case{-3.0f, " 0.000", 0}, Case{12.0f, "10.000", 100}, Case{NAN, " 0.000", 0},
                        Case{INFINITY, "10.000", 100}}) {
    panel.SetControlValue(row, c.value);
    EXPECT_EQ(spin->GetText(), c.shown) << c.value;
    EXPECT_EQ(spin->GetSpin().GetPos(), c.position) << c.value;
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SpinEditTest, ProgramValuesAreNotRoundedThroughTheDisplay) {
  panel.SetControlValue(row, 2.5555f);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FLOAT_EQ(spin->GetFloatValue(), 2.5555f);
  // Typing snaps to what is shown and reports it.
  Type("1.2345");
  const float shown = static_cast<float>(std::atof(spin->GetText().c_str()));
  EXPECT_EQ(spin->GetFloatValue(), shown);
  EXPECT_NE(shown, 1.2345f);
  char report[32];
  std::snprintf(report, sizeof(report), "%9.4f", shown);
  EXPECT_EQ(Reports().back(), report);
}

}  // namespace
