#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/XYZControl.h"
#include "tests/editor/ShellFixture.h"
#include "tests/ui/HeldMouse.h"
#include "tests/ui/UiTestSupport.h"

namespace {

constexpr int kXField = 1004, kYField = 1002, kZField = 1003, kXArrows = 1007;

// The status line's fields in the running editor, typed into and stepped with the arrows as a
// user does.
class StatusLineEntry : public ShellFixture {
 protected:
  static ui::Wnd* Item(int id) { return theStatusLine.GetDlgItem(id); }
  // A click into the field, its text replaced by typing.
  static void TypeInto(int id, const std::string& text) {
    ui::Wnd* field = Item(id);
    ui_test::Click(field, 4, 4);
    field->SetFocus();
    field->SetWindowText("");
    ui_test::TypeText(field, text);
  }
};

// A field that holds no number, then an arrow held down: the number prompt opens once, though
// the button is still down and the arrow would repeat (a real box takes the release), the bad
// field keeps the focus, no field and no tool changes, and the editor goes on: the field
// corrected and Enter apply the point, and the shortcuts work again.
TEST_F(StatusLineEntry, ABadNumberAndAHeldArrowGiveOneMessageAndTheEditorGoesOn) {
  RecordingTool* tool = InstallTool();
  for (const char* bad : {"abc", "nan", "1e999", "12abc", "inf"}) {
    boxes.clear();
    TypeInto(kZField, bad);
    ASSERT_EQ(Item(kZField)->GetWindowText(), bad);
    ui_test::SystemMouse(Item(kXArrows), 6, 12, true);  // the down arrow of X
    ui_test::Pump(800);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Please enter a number."}) << bad;
    EXPECT_EQ(ui::Wnd::GetFocus(), Item(kZField)) << bad;
    EXPECT_EQ(Item(kXField)->GetWindowText(), "0") << bad;
    EXPECT_EQ(Item(kYField)->GetWindowText(), "0") << bad;
    EXPECT_TRUE(tool->applied.empty()) << bad;
    ui_test::SystemMouse(Item(kXArrows), 6, 12, false);
  }
  boxes.clear();
  TypeInto(kZField, "2.5");
  ui_test::PressKey(Item(kZField), Qt::Key_Return, Qt::NoModifier, "\r");
  ASSERT_EQ(tool->applied.size(), 1u);
  EXPECT_TRUE(tool->applied[0].IsEqual(Vector3(0, 0, 2.5f)));
  Client().SetFocus();
  Type(Qt::Key_Z, Qt::NoModifier, "", true, false);
  EXPECT_EQ(Status(), "Undo has Occured!");
  EXPECT_TRUE(boxes.texts().empty());
}

}  // namespace
