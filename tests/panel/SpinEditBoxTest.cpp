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
  // Keys typed one by one into the field as the user types them, after a click into it and
  // Ctrl+A; '<' is the left arrow key, '\b' Backspace.
  void TypeKeys(const std::string& keys) {
    ui_test::Click(&spin->GetEdit(), 4, 4);
    spin->GetEdit().SetFocus();
    ui_test::TypeChord(Qt::Key_A, "", true);
    for (char c : keys) {
      if (c == '<')
        ui_test::PressKey(nullptr, Qt::Key_Left);
      else if (c == '\b')
        ui_test::PressKey(nullptr, Qt::Key_Backspace);
      else
        ui_test::TypeText(nullptr, std::string(1, c));
    }
  }
  static void PressReturn() { ui_test::PressKey(nullptr, Qt::Key_Return, Qt::NoModifier, "\r"); }
  // Typed and ended with Return.
  void Type(const std::string& keys) {
    TypeKeys(keys);
    PressReturn();
  }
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

// Keys typed one by one: the text stays as typed (the cursor where it was) and a key that makes
// it no number is refused; Return shows the value taken in the display format, or the value from
// before the typing when the text is no number in range.
TEST_F(SpinEditTest, TypedKeysGiveTheNumberTypedOrKeepTheValue) {
  struct Case {
    const char* field;
    int max, steps;
    bool integer;
    float start;
    const char* keys;
    const char* typed;  // the text before Return
    const char* shown;  // after Return
    float value;
  };
  const Case cases[] = {
      {"Mass", 10000, 1000, false, 100, "250", "250", " 250.0", 250},
      {"LDCoeff", 100, 100, false, 1, "2.5", "2.5", " 2.500", 2.5f},
      {"COEF", 1, 100, false, 1, "0.25", "0.25", " 0.250", 0.25f},
      {"Mass", 10000, 1000, false, 100, "20000", "20000", "100.00", 100},
      {"LDCoeff", 100, 100, false, 1, "1a", "1", " 1.000", 1},
      {"Green", 255, 255, true, 4, "12", "12", "12", 12},
      {"Mass", 10000, 1000, false, 100, "10000.0", "10000.0", "10000.0", 10000},
      // More decimals than shown: the eighth character is refused, the value is the one shown.
      {"Mass", 10000, 1000, false, 100, "1234.567", "1234.56", "1234.6", 1234.6f},
      // The cursor stays where it is: a key typed after moving it left goes there.
      {"Mass", 10000, 1000, false, 100, "25<a1", "215", " 215.0", 215},
      {"LDCoeff", 100, 100, false, 1, "1.2.3", "1.23", " 1.230", 1.23f},
      {"LDCoeff", 100, 100, false, 1, "-1", "1", " 1.000", 1},
      {"LDCoeff", 100, 100, false, 1, "2e1", "21", " 21.00", 21},
      {"LDCoeff", 100, 100, false, 1, " 4", " 4", " 4.000", 4},
      {"LDCoeff", 100, 100, false, 3, "\b", "", " 3.000", 3},
      {"LDCoeff", 100, 100, false, 3, ".", ".", " 3.000", 3},
      {"Green", 255, 255, true, 4, "4.2", "42", "42", 42},
      {"Green", 255, 255, true, 4, "-3", "3", "3", 3},
      {"Green", 255, 255, true, 4, "256", "256", "4", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " typed " + c.keys);
    panel.SetSpinRange(row, c.max, 0, c.steps, c.integer);
    panel.SetControlValue(row, c.start);
    TypeKeys(c.keys);
    EXPECT_EQ(spin->GetText(), c.typed);
    PressReturn();
    EXPECT_EQ(spin->GetText(), c.shown);
    EXPECT_FLOAT_EQ(c.integer ? float(spin->GetIntValue()) : spin->GetFloatValue(), c.value);
  }
}

// Each text that reads as a number in range is taken and reported as it is typed, so the row's
// object holds the typed number before the typing ends; a text out of range is not taken, and
// Return gives back the value from before the typing.
TEST_F(SpinEditTest, TypedValuesAreReportedOnTheWayAndADroppedOneReportsTheOldValue) {
  panel.SetSpinRange(row, 10000, 0, 1000, false);
  panel.SetControlValue(row, 100.0f);
  TypeKeys("250");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"   2.0000", "  25.0000", " 250.0000"}));
  PressReturn();
  EXPECT_EQ(Reports().size(), 3u);  // the value shown is the one taken: nothing more to report
  Calls().clear();
  TypeKeys("20000");
  PressReturn();
  EXPECT_EQ(Reports(), (std::vector<std::string>{"   2.0000", "  20.0000", " 200.0000", "2000.0000", " 250.0000"}));
  EXPECT_EQ(spin->GetText(), " 250.0");
  // Return with nothing typed reports nothing.
  Calls().clear();
  spin->GetEdit().SetFocus();
  PressReturn();
  EXPECT_TRUE(Calls().empty());
}

// Tab, the focus leaving the field and an arrow click end the typing as Return does, and the
// arrows go on from the value taken.
TEST_F(SpinEditTest, TheTypingEndsOnTabOrLeavingAndTheArrowsStepFromTheTypedValue) {
  const int other = Add(PANEL_SPINEDIT);
  panel.SetSpinRange(row, 10000, 0, 1000, false);
  panel.SetControlValue(row, 100.0f);
  TypeKeys("250");
  ui_test::PressKey(nullptr, Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(spin->GetText(), " 250.0");
  ClickUp();
  EXPECT_EQ(spin->GetText(), " 260.0");
  ClickDown();
  ClickDown();
  EXPECT_EQ(spin->GetText(), " 240.0");

  panel.SetSpinRange(row, 100, 0, 100, false);
  panel.SetControlValue(row, 1.0f);
  TypeKeys("2.5");
  static_cast<SpinEditBox*>(panel.GetRow(other).control)->GetEdit().SetFocus();
  EXPECT_EQ(spin->GetText(), " 2.500");
  ClickDown();  // from between two steps down to the step below
  EXPECT_EQ(spin->GetText(), " 2.000");

  // A click while typing: from the typed value, or from the old one when the text is out of range.
  TypeKeys("25");
  ClickUp();
  EXPECT_EQ(spin->GetText(), " 26.00");
  EXPECT_EQ(Reports().back(), "  26.0000");
  TypeKeys("250");
  ClickDown();
  EXPECT_EQ(spin->GetText(), " 25.00");
  EXPECT_EQ(spin->GetFloatValue(), 25.0f);
}

// A value the program sets while the user types replaces the typed text.
TEST_F(SpinEditTest, AValueSetWhileTypingShowsAndEndsTheTyping) {
  panel.SetSpinRange(row, 100, 0, 100, false);
  TypeKeys("7");
  panel.SetControlValue(row, 3.0f);
  EXPECT_EQ(spin->GetText(), " 3.000");
  Calls().clear();
  PressReturn();
  EXPECT_EQ(spin->GetFloatValue(), 3.0f);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SpinEditTest, SwitchingToIntegerAcceptsTheFloatTextOnceAndReportsIt) {
  panel.SetControlValue(row, 4.0f);
  panel.SetSpinRange(row, 255, 0, 255, true);
  EXPECT_EQ(spin->GetText(), " 4.000");  // untouched by the range change
  // The first change takes a blank and reports the value, though it is unchanged...
  Type(" 4");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"4"}));
  EXPECT_EQ(spin->GetText(), "4");
  // ... later ones refuse blanks and points: the selection they would replace stays.
  Calls().clear();
  TypeKeys(" ");
  EXPECT_EQ(spin->GetText(), "4");
  int start = -1, end = -1;
  spin->GetEdit().GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
  TypeKeys("4.0");
  EXPECT_EQ(spin->GetText(), "40");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"40"}));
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
