#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtWidgets/QWidget>
#include <memory>
#include <string>
#include <vector>

#include "editor/XYZControl.h"
#include "geometry/AABB.h"
#include "panel/PanelFont.h"
#include "panel/RollOut.h"
#include "panel/ScrollView.h"
#include "panel/SpinEditBox.h"
#include "platform/ui/Application.h"
#include "scene/CSGObject.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/WayPointObject.h"
#include "tests/editor/ShellFixture.h"

namespace {

// Every label of the property panel and every text of the status line fits its room at the
// editor's start-up size, measured in the font it is drawn in.
class LabelFit : public ShellFixture {};

int TextWidth(const ui::Font& font, const std::string& text) {
  return QFontMetrics(font.qfont()).horizontalAdvance(QString::fromLatin1(text.c_str()));
}

// Why a panel row's label does not fit its control; "" when it does. A name field holds what
// the user types, no label.
std::string Overflow(const PanelControlEntry& row) {
  QWidget* widget = row.control->widget();
  switch (row.kind) {
    case PANEL_BUTTON:
    case PANEL_CHECKBOX:
      // What the box or button needs to show its whole label.
      if (widget->sizeHint().width() > widget->width())
        return row.control->GetWindowText() + " needs " + std::to_string(widget->sizeHint().width()) + " of " +
               std::to_string(widget->width());
      return "";
    case PANEL_SPINEDIT: {
      auto* spin = static_cast<SpinEditBox*>(row.control);
      ui::Font font;
      CreatePanelFont(font);
      const int room = spin->GetEdit().GetRectInParent().left;
      const int width = TextWidth(font, spin->GetCaption());
      if (width >= room) return spin->GetCaption() + " needs " + std::to_string(width) + " of " + std::to_string(room);
      if (spin->GetSpin().GetRectInParent().right > spin->GetClientRect().Width()) return spin->GetCaption() + " arrows";
      return "";
    }
    default: return "";
  }
}

TEST_F(LabelFit, EveryPanelLabelFitsItsRowAndEveryTitleItsHeader) {
  std::vector<std::unique_ptr<BaseObject>> kinds;
  kinds.push_back(std::make_unique<CSGObject>());
  kinds.push_back(std::make_unique<ModelObject>());
  kinds.push_back(std::make_unique<LightObject>());
  kinds.push_back(std::make_unique<WayPointObject>());
  for (const auto& object : kinds) {
    object->RegisterWithGroupManager();
    thePropertyPanel.Clear();
    object->ShowProperties(true);
    ui::Application::ProcessEvents();
    const std::string type = object->GetTypeName();
    ASSERT_GT(thePropertyPanel.GetControlCount(), 1) << type;
    for (int i = 0; i < thePropertyPanel.GetControlCount(); ++i)
      EXPECT_EQ(Overflow(thePropertyPanel.GetRow(i)), "") << type;
    const RollOut& rollOut = *thePropertyPanel.GetRollOut();
    for (const RollOutGroup* group : rollOut.GetGroups()) {
      const ui::Rect header = rollOut.HeaderRect(*group);
      const int left = rollOut.TitleLeft(*group);
      EXPECT_GE(left, header.left) << group->title;
      EXPECT_LE(left + TextWidth(rollOut.GetTitleFont(), group->title), header.right) << group->title;
    }
  }
  thePropertyPanel.Clear();
}

TEST_F(LabelFit, TheStatusMessageAndTheObjectInformationFitTheStrip) {
  // The frame as it starts: 800 pixels wide.
  ASSERT_EQ(Frame().widget()->width(), 800);
  const ui::Rect strip = theStatusLine.GetClientRect();
  // The longest messages: each keeps at most 49 characters and ends before the information.
  const char* messages[] = {"Cannot remove object to be deleted from octtree, aborting delete",
                            "Selected objects not a Group, Can't ungroup", "Enter Object Position Tool Selected",
                            "Cannot Move Object out of the OctTree", "Selected object CopyOfCopyOfObject99"};
  for (const char* message : messages) {
    theStatusLine.SetStatusText(message);
    EXPECT_LT(XYZControl::kMessageAt.x + TextWidth(theStatusLine.GetMessageFont(), theStatusLine.GetStatusText()),
              XYZControl::kInfoLeft)
        << message;
  }

  // A brush of the sample scene, and the widest values an object in the scene cube shows: a
  // name as long as the longest type name, a corner of the cube, two turns back, a scale of
  // -10 and a box as large as the cube.
  struct Case {
    const char* name;
    const char* type;
    Vector3 position, rotation, scale, boxMax;
  };
  const Case cases[] = {
      {"Object1", "CSGObject", {-30, 0, 45}, {0, 0, 0}, {1, 1, 1}, {60, 2, 90}},
      {"CopyOfCopyOfObject99", "StartingPoint Object", {-100, -100, -100}, {-12.566f, -12.566f, -12.566f},
       {-10, -10, -10}, {200, 200, 200}},
  };
  const QFontMetrics info(theStatusLine.GetInfoFont().qfont());
  for (const Case& c : cases) {
    AABB box;
    box.AddPoint(0, 0, 0);
    box.AddPoint(c.boxMax.x, c.boxMax.y, c.boxMax.z);
    box.Compute();
    theStatusLine.SetObjectInfo(c.name, c.type, c.position, c.rotation, c.scale, &box);
    char lines[XYZControl::kInfoLines][XYZControl::kInfoSize];
    theStatusLine.FormatInfoLines(lines);
    int inkBottomAbove = 0;
    for (int i = 0; i < XYZControl::kInfoLines; ++i) {
      const QString text = QString::fromLatin1(lines[i]);
      EXPECT_LE(XYZControl::kInfoLeft + info.horizontalAdvance(text), strip.right) << lines[i];
      // The lines' inks neither touch one another nor leave the strip.
      const QRect ink = info.tightBoundingRect(text).translated(0, XYZControl::InfoLineTop(i) + info.ascent());
      EXPECT_GT(ink.top(), inkBottomAbove) << lines[i];
      EXPECT_LE(ink.bottom(), strip.bottom) << lines[i];
      inkBottomAbove = ink.bottom();
    }
  }
}

}  // namespace
