/*
 * Tests the status-line coordinate control. The fixture creates a client window, creates the
 * status line on it and installs a tool that records every point applied to it. The cases cover
 * status text capped at 49 characters, arrow steps of a tenth, Enter applying typed fields, and
 * refusal of fields that are not finite decimals with a prompt. They also cover disabling that
 * zeroes the fields, wide values shown from their first character, and information lines built
 * from a copied box. TearDown disables the object controls and destroys the window before the
 * fixture tears down.
 */
#include "editor/XYZControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/Interface.h"
#include "geometry/AABB.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "tests/editor/EditorFixture.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// Dialog item ids of the three fields.
constexpr int kXField = 1004, kYField = 1002, kZField = 1003;

class XYZControlTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    ASSERT_TRUE(client.Create("client", ui::WS_OVERLAPPED, ui::Rect(0, 0, 800, 600), nullptr, 0));
    ASSERT_TRUE(theStatusLine.Create(&client));
    tool = InstallTool();
  }
  void TearDown() override {
    theStatusLine.EnableObjectControls(false);
    theStatusLine.DestroyWindow();
    EditorFixture::TearDown();
  }
  static void SetField(int id, const char* text) { theStatusLine.GetDlgItem(id)->SetWindowText(text); }
  static std::string Field(int id) { return theStatusLine.GetDlgItem(id)->GetWindowText(); }
  static ui::SpinButtonCtrl* Arrows(int id) { return static_cast<ui::SpinButtonCtrl*>(theStatusLine.GetDlgItem(id)); }
  RecordingTool* tool = nullptr;
};

TEST_F(XYZControlTest, StatusTextKeepsAtMostFortyNineCharactersWithOrWithoutAWindow) {
  EXPECT_STREQ(theStatusLine.GetStatusText(), "A OK status bar is fine");
  const std::string exact(49, 'a'), longer = std::string(49, 'b') + std::string(11, 'c');
  theStatusLine.SetStatusText(exact.c_str());
  EXPECT_EQ(theStatusLine.GetStatusText(), exact);
  theStatusLine.SetStatusText(longer.c_str());
  // The 60-character text keeps only its first 49 characters, all of them 'b'.
  EXPECT_EQ(theStatusLine.GetStatusText(), std::string(49, 'b'));
  // With the window gone, text set through the interface is still stored and read back.
  theStatusLine.DestroyWindow();
  theInterface.SetStatusText("after the window");
  EXPECT_STREQ(theStatusLine.GetStatusText(), "after the window");
  theStatusLine.ClearStatusText();
  EXPECT_STREQ(theStatusLine.GetStatusText(), "");
}

TEST_F(XYZControlTest, TheUpArrowAddsATenthAndAppliesThePointAbsoluteAndQuiet) {
  theStatusLine.SetValues(1.0f, 2.0f, 3.0f);
  // Arrow 1007 steps x up a tenth and applies at once. Two steps from 1.0 give 1.1 then 1.2, and y
  // stays 2.
  Arrows(1007)->Step(true);
  Arrows(1007)->Step(true);
  ASSERT_EQ(tool->applied.size(), 2u);
  EXPECT_FLOAT_EQ(tool->applied[0].x, 1.1f);
  EXPECT_FLOAT_EQ(tool->applied[1].x, 1.2f);
  EXPECT_FLOAT_EQ(tool->applied[1].y, 2.0f);
  EXPECT_EQ(Field(kXField), "1.2");
  // Arrow 1006 steps z down: 3.0 - 0.1 = 2.9, the third point applied.
  Arrows(1006)->Step(false);
  EXPECT_FLOAT_EQ(tool->applied[2].z, 2.9f);
}

TEST_F(XYZControlTest, EnterAppliesTheTypedPoint) {
  theStatusLine.SetValues(0, 0, 0);
  SetField(kXField, "4.5");
  SetField(kYField, " -2 ");
  // The 1009 click acts as Enter. Spaces around -2 are accepted, and the untouched z field stays
  // 0.
  theStatusLine.OnCommand(1009, ui::BN_CLICKED, nullptr);
  ASSERT_EQ(tool->applied.size(), 1u);
  EXPECT_TRUE(tool->applied[0].IsEqual(Vector3(4.5f, -2, 0)));
}

// A field that is not a finite decimal number is refused with the number prompt, and neither
// Enter nor an arrow step reaches the tool with the values as they then stand.
TEST_F(XYZControlTest, AFieldWithoutAFiniteNumberAppliesNothing) {
  theStatusLine.SetValues(1, 2, 3);
  // Each of the five entries prompts once for Apply and once for the arrow step, 10 boxes in all,
  // and nothing reaches the tool.
  for (const char* bad : {"nan", "inf", "0x10", "1e999", "x"}) {
    SetField(kYField, bad);
    theStatusLine.Apply();
    Arrows(1007)->Step(true);
  }
  EXPECT_TRUE(tool->applied.empty());
  EXPECT_EQ(boxes.texts().size(), 10u);
  EXPECT_EQ(boxes.texts().front(), "Please enter a number.");
}

TEST_F(XYZControlTest, DisablingZeroesTheFieldsWithoutApplying) {
  theStatusLine.SetValues(1, 2, 3);
  EXPECT_TRUE(theStatusLine.IsEnabled());
  EXPECT_TRUE(theStatusLine.GetDlgItem(kXField)->IsWindowEnabled());
  // Disabling clears the fields to 0 without applying them to the tool.
  theStatusLine.EnableObjectControls(false);
  EXPECT_FALSE(theStatusLine.IsEnabled());
  EXPECT_EQ(Field(kXField), "0");
  EXPECT_FALSE(theStatusLine.GetDlgItem(kXField)->IsWindowEnabled());
  EXPECT_TRUE(tool->applied.empty());
}

// A value wider than its field shows its sign and leading digits, also when an arrow step of
// another field writes all three fields again.
TEST_F(XYZControlTest, AFieldShowsItsValueFromTheFirstCharacter) {
  theStatusLine.SetValues(1, 0, -0.00101137f);
  ASSERT_EQ(Field(kZField), "-0.00101137");
  ASSERT_TRUE(ui_test::WiderThanTheField(*theStatusLine.GetDlgItem(kZField)));
  EXPECT_TRUE(ui_test::ShowsFromStart(*theStatusLine.GetDlgItem(kZField), 3));
  // The arrow step rewrites all three fields, and the wide z field must still show its opening
  // characters.
  Arrows(1007)->Step(true);
  ASSERT_EQ(Field(kXField), "1.1");
  ASSERT_EQ(Field(kZField), "-0.00101137");
  EXPECT_TRUE(ui_test::ShowsFromStart(*theStatusLine.GetDlgItem(kZField), 3));
}

// The information lines, as painted: the box is copied when given, so the lines never read
// an object that has gone.
TEST_F(XYZControlTest, InformationLinesShowTheObjectAndACopyOfItsBox) {
  struct Case {
    const char* name;
    bool withBox;
    const char* lines[XYZControl::kInfoLines];
  };
  const Case cases[] = {
      {"brush",
       true,
       {"ObjectName:      brush", "ObjectType:  CSGObject", "Position:  1.000, -2.500,  0.000",
        "Rotation:  0.000,  1.571,  0.000", "Scale:     1.000,  2.000,  3.000", "AABBSize:  2.000,  4.000,  6.000"}},
      {"a name longer than ten characters",
       false,
       {"ObjectName: a name longer than ten characters", "ObjectType:  CSGObject", "Position:  1.000, -2.500,  0.000",
        "Rotation:  0.000,  1.571,  0.000", "Scale:     1.000,  2.000,  3.000", "AABBSize:  0.000,  0.000,  0.000"}},
  };
  for (const Case& c : cases) {
    {
      // The box lives only in this block and is gone before the lines are formatted, so correct
      // sizes show that a copy was kept. The box spans -1..1, -2..2 and -3..3, giving sizes 2, 4
      // and 6, and a null box gives zeros.
      auto box = std::make_unique<AABB>();
      box->AddPoint(-1, -2, -3);
      box->AddPoint(1, 2, 3);
      box->Compute();
      theStatusLine.SetObjectInfo(c.name, "CSGObject", Vector3(1, -2.5f, 0), Vector3(0, 1.5708f, 0),
                                  Vector3(1, 2, 3), c.withBox ? box.get() : nullptr);
    }
    char lines[XYZControl::kInfoLines][XYZControl::kInfoSize];
    theStatusLine.FormatInfoLines(lines);
    for (int i = 0; i < XYZControl::kInfoLines; ++i) EXPECT_STREQ(lines[i], c.lines[i]) << c.name;
  }
  // A 300-character name and type are cut to kInfoSize - 1 characters, leaving room for the
  // terminator.
  const std::string huge(300, 'n');
  theStatusLine.SetObjectInfo(huge.c_str(), huge.c_str(), Vector3(1e30f, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 0),
                              nullptr);
  char lines[XYZControl::kInfoLines][XYZControl::kInfoSize];
  theStatusLine.FormatInfoLines(lines);
  EXPECT_EQ(std::string(lines[0]).size(), XYZControl::kInfoSize - 1u);
  EXPECT_EQ(std::string(lines[1]).size(), XYZControl::kInfoSize - 1u);
}

}  // namespace
