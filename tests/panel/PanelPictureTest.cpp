/*
 * Builds a frame window with a client pane, docks a 200-pixel-wide panel at the pane's right edge,
 * fills it the way a scene object's properties are shown, and collapses one group with a header
 * click. It then saves a picture of the whole frame to the test output directory. It checks a few
 * pixels of the panel's own grab, the group layout after the collapse, an integer spin's text and
 * that the row callback ran. FillLikeAnObject gives every row the same Record callback and owner
 * pointer.
 */
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include "panel/RollOut.h"
#include "panel/SpinEditBox.h"
#include "platform/ui/FrameWnd.h"
#include "tests/panel/PanelTestSupport.h"

namespace {

using namespace panel_test;

// Fills a panel the way scene objects do: a name, toggles, actions and numbers.
void FillLikeAnObject(ScrollView& panel, void* owner) {
  const ui::Rect rect = kRowRect;
  panel.AddRollOut("Name of Object");
  panel.SetControlText(panel.AddControl(PANEL_EDITBOX, &Record, rect, owner), "Box01");
  panel.AddRollOut("Brush Options");
  panel.SetControlText(panel.AddControl(PANEL_CHECKBOX, &Record, rect, owner), "Toggle Rendering");
  const int wire = panel.AddControl(PANEL_CHECKBOX, &Record, rect, owner);
  panel.SetControlText(wire, "Wireframe");
  panel.SetControlValue(wire, 1.0f);
  panel.SetControlText(panel.AddControl(PANEL_BUTTON, &Record, rect, owner), "Set Texture");
  panel.AddRollOut("Texture Coordinates");
  const char* captions[] = {"U Scale", "V Scale", "U Offset"};
  for (const char* caption : captions) {
    const int row = panel.AddControl(PANEL_SPINEDIT, &Record, rect, owner);
    // Arguments run maximum, minimum, step count, integer flag: 0 to 10 in 100 float steps.
    panel.SetSpinRange(row, 10, 0, 100, false);
    panel.SetControlText(row, caption);
    panel.SetControlValue(row, 1.25f);
  }
  panel.AddRollOut("Light Colour");
  const int red = panel.AddControl(PANEL_SPINEDIT, &Record, rect, owner);
  // Integer mode over 0..255, so the value 200 reads back as "200" in the test below.
  panel.SetSpinRange(red, 255, 0, 255, true);
  panel.SetControlText(red, "Red");
  panel.SetControlValue(red, 200.0f);
}

TEST(PanelPicture, AFilledPanelPaintsItsGroupsOverTheBackground) {
  ui::Application::EnsureQt();
  struct Frame : ui::FrameWnd {
    ui::Wnd client;
    int OnCreate() override {
      // Returning -1 reports that the child pane could not be created.
      return client.Create("", ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect(0, 0, 10, 10), this, ui::AFX_IDW_PANE_FIRST) ? 0 : -1;
    }
  } frame;
  ASSERT_TRUE(frame.LoadFrame("Korrin", {}, ui::WS_OVERLAPPEDWINDOW));
  frame.MoveWindow(0, 0, 420, 560);
  frame.ShowWindow(ui::SW_SHOW);
  ScrollView panel;
  const ui::Rect area = frame.client.GetClientRect();
  // The panel takes the rightmost 200 pixels of the pane's client area at full height, with a
  // 300x1000 content size.
  ASSERT_TRUE(panel.Create(ui::Rect(area.right - 200, 0, area.right, area.bottom), ui::Size{300, 1000}, &frame.client));
  FillLikeAnObject(panel, &panel);
  // Group tops: the first is at 20 and 56 tall (26 header plus one 30-pixel row), the second is at
  // 76 and 116 tall (three rows), so the third header starts at 192 and this y is 8 pixels into
  // it.
  panel.OnLButtonUp(0, {50, 20 + 56 + 116 + 8});  // collapse the third group ("Texture Coordinates")
  ui::Application::ProcessEvents();

  const QImage picture = frame.widget()->grab().toImage();
  ASSERT_TRUE(picture.save(QString::fromLatin1(TEST_OUTPUT_DIR "/panel.png")));
  const QImage shown = panel.widget()->grab().toImage();
  // Masks off the alpha byte so only the RGB value is compared.
  auto rgb = [&](int x, int y) { return shown.pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(rgb(2, 2), 0xECE9D8u);          // the panel's background
  EXPECT_EQ(rgb(5, 20 + 8 + 10), 0x6E6E6Eu);  // the first group's frame, left edge
  EXPECT_LT(qGray(shown.pixel(160, 30)), 128);  // the dark header strip
  const auto& groups = panel.GetRollOut()->GetGroups();
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_FALSE(groups[2]->expanded);
  // A collapsed group keeps only its 26-pixel header.
  EXPECT_EQ(groups[3]->y, groups[2]->y + 26);
  // Row 7 is Red: edit box 0, checkboxes 1 and 2, button 3, the three scale spins 4 to 6.
  EXPECT_EQ(static_cast<SpinEditBox*>(panel.GetRow(7).control)->GetText(), "200");
  EXPECT_TRUE(Calls().size() >= 1);  // the name field reported its text
}

}  // namespace
