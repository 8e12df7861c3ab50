#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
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
#include "scene/StartingPointObject.h"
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

// The rows of a text painted at (x, top) in the font: from its top down by the font's ascent
// plus descent, the height of the background a line paints, as wide as the text.
QRect TextBox(const QFontMetrics& metrics, int x, int top, const char* text) {
  return QRect(x, top, metrics.horizontalAdvance(QString::fromLatin1(text)), metrics.ascent() + metrics.descent());
}

// The text alone on the strip's background, painted as the strip paints it.
QImage PaintedAlone(const QSize& size, const QFont& font, int x, int top, const char* text) {
  QImage alone(size, QImage::Format_RGB32);
  alone.fill(QColor(236, 233, 216));
  QPainter painter(&alone);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(x, top + painter.fontMetrics().ascent(), QString::fromLatin1(text));
  return alone;
}

TEST_F(LabelFit, TheStatusMessageAndTheObjectInformationFitTheStrip) {
  // The frame as it starts: 800 pixels wide.
  ASSERT_EQ(Frame().widget()->width(), 800);
  const ui::Rect clientRect = theStatusLine.GetClientRect();
  const QRect strip(0, 0, clientRect.Width(), clientRect.Height());
  ASSERT_EQ(strip.height(), 65);
  // The longest messages: each keeps at most 49 characters, ends before the information and
  // stands inside the strip.
  const char* messages[] = {"Cannot remove object to be deleted from octtree, aborting delete",
                            "Selected objects not a Group, Can't ungroup", "Enter Object Position Tool Selected",
                            "Cannot Move Object out of the OctTree", "Selected object CopyOfCopyOfObject99",
                            "12345 polygons have no light map: creation failed",
                            "12345 polygons have no light map: all 100 in use"};
  const QFontMetrics message(theStatusLine.GetMessageFont().qfont());
  for (const char* text : messages) {
    theStatusLine.SetStatusText(text);
    const QRect box =
        TextBox(message, XYZControl::kMessageAt.x, XYZControl::kMessageAt.y, theStatusLine.GetStatusText());
    EXPECT_LT(box.right(), XYZControl::kInfoLeft) << text;
    EXPECT_TRUE(strip.contains(box)) << text;
  }

  // The longest texts of each kind of object, with the type names of the objects themselves:
  // a brush and a model object copied twice from the hundredth object, a light named after the
  // thousandth object, a waypoint beyond the table's hundred and the starting point; and the
  // widest values an object in the scene cube shows: a corner of the cube, two turns back, a
  // scale of -10 and a box as large as the cube. A brush of the sample scene as well.
  CSGObject brush;
  ModelObject model;
  LightObject light;
  WayPointObject wayPoint;
  StartingPointObject start;
  struct Case {
    std::string name;
    const char* type;
    Vector3 position, rotation, scale, boxMax;
  };
  const Vector3 corner(-100, -100, -100), turns(-12.566f, -12.566f, -12.566f), scale(-10, -10, -10),
      cube(200, 200, 200);
  const Case cases[] = {
      {"Object1", brush.GetTypeName(), {-30, 0, 45}, {0, 0, 0}, {1, 1, 1}, {60, 2, 90}},
      {"CopyOfCopyOfObject99", brush.GetTypeName(), corner, turns, scale, cube},
      {"CopyOfCopyOfObject99", model.GetTypeName(), corner, turns, scale, cube},
      {"Object999", light.GetTypeName(), corner, turns, scale, cube},
      {"Way Point 100", wayPoint.GetTypeName(), corner, turns, scale, cube},
      {"Object999", start.GetTypeName(), corner, turns, scale, cube},
  };
  const QFont& infoFont = theStatusLine.GetInfoFont().qfont();
  const QFontMetrics info(infoFont);
  theStatusLine.EnableObjectControls(true);
  for (const Case& c : cases) {
    AABB box;
    box.AddPoint(0, 0, 0);
    box.AddPoint(c.boxMax.x, c.boxMax.y, c.boxMax.z);
    box.Compute();
    theStatusLine.SetObjectInfo(c.name.c_str(), c.type, c.position, c.rotation, c.scale, &box);
    char lines[XYZControl::kInfoLines][XYZControl::kInfoSize];
    theStatusLine.FormatInfoLines(lines);
    // Each line's box is inside the strip, right of the message, and overlaps no other line's.
    std::vector<QRect> boxes;
    for (int i = 0; i < XYZControl::kInfoLines; ++i) {
      const QRect lineBox = TextBox(info, XYZControl::kInfoLeft, XYZControl::InfoLineTop(i), lines[i]);
      EXPECT_TRUE(strip.contains(lineBox)) << lines[i];
      for (const QRect& other : boxes) EXPECT_FALSE(lineBox.intersects(other)) << lines[i];
      boxes.push_back(lineBox);
    }
    // As painted, every line is whole: the strip's picture shows each line's box as the line
    // painted alone shows it.
    const QImage picture = theStatusLine.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), strip.size());
    for (int i = 0; i < XYZControl::kInfoLines; ++i) {
      const QImage alone =
          PaintedAlone(strip.size(), infoFont, XYZControl::kInfoLeft, XYZControl::InfoLineTop(i), lines[i]);
      EXPECT_TRUE(picture.copy(boxes[i]) == alone.copy(boxes[i])) << lines[i] << " is not whole";
    }
  }
  theStatusLine.EnableObjectControls(false);
}

}  // namespace
