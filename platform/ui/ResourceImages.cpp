/*
 * Produces the programs' bitmaps by painting them on demand; Draw is the only entry. A fixed table
 * maps each palette id to a short label and a raised or pressed state, which DrawButton paints as
 * a bevelled square. Two ids give the roll-out header strip instead. Each call paints a fresh
 * image; nothing is cached.
 */
#include "platform/ui/ResourceImages.h"

#include <QtGui/QPainter>
#include <map>

namespace ui {

namespace {

struct ButtonLook {
  const char* label;
  bool pressed;
};

// The tool palette's pictures: a face with a short label, raised or pressed in.
const std::map<int, ButtonLook>& PaletteLooks() {
  // Built once, on the first call. Each label has two ids, one raised and one pressed, but the
  // lower id is not always the raised one (173 is the raised Re, 172 the pressed one).
  static const std::map<int, ButtonLook> looks = {
      {170, {"Un", false}}, {171, {"Un", true}},  {173, {"Re", false}}, {172, {"Re", true}},
      {174, {"Grp", false}}, {175, {"Grp", true}}, {176, {"Ugp", false}}, {177, {"Ugp", true}},
      {137, {"Mov", false}}, {139, {"Mov", true}}, {143, {"Scl", false}}, {142, {"Scl", true}},
      {145, {"Rot", false}}, {144, {"Rot", true}}, {150, {"Mdl", false}}, {149, {"Mdl", true}},
      {160, {"Bsh", false}}, {161, {"Bsh", true}}, {162, {"Lgt", false}}, {163, {"Lgt", true}},
      {164, {"Sta", false}}, {165, {"Sta", true}}, {166, {"Wpt", false}}, {167, {"Wpt", true}},
      {179, {"Tex", false}}, {178, {"Tex", true}}, {180, {"Lst", false}}, {181, {"Lst", true}},
      {131, {"OK", false}},  {132, {"OK", true}},
  };
  return looks;
}

QImage DrawButton(const ButtonLook& look, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A pressed face is filled darker than a raised one.
  image.fill(look.pressed ? QColor(170, 170, 170) : QColor(210, 210, 210));
  QPainter p(&image);
  const QColor light(250, 250, 250), dark(90, 90, 90);
  // Light top and left edges with dark bottom and right edges make the face look raised; swapping
  // the two colours makes it look pressed in.
  p.setPen(look.pressed ? dark : light);
  p.drawLine(0, 0, size - 1, 0);
  p.drawLine(0, 0, 0, size - 1);
  p.setPen(look.pressed ? light : dark);
  p.drawLine(size - 1, 0, size - 1, size - 1);
  p.drawLine(0, size - 1, size - 1, size - 1);
  QFont font(QStringLiteral("Liberation Sans"));
  // The 24-pixel buttons get the smaller font.
  font.setPixelSize(size > 24 ? 11 : 9);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(20, 40, 110));
  // A pressed label moves one pixel right and down along with the face.
  const int shift = look.pressed ? 1 : 0;
  p.drawText(QRect(shift, shift, size, size), Qt::AlignCenter, QString::fromLatin1(look.label));
  return image;
}

// A roll-out header strip, 158 x 16: dark, with a box showing + (collapsed) or - (expanded).
QImage DrawHeader(bool expanded) {
  QImage image(158, 16, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  QLinearGradient shade(0, 0, 0, 16);
  shade.setColorAt(0, QColor(118, 118, 118));
  shade.setColorAt(1, QColor(72, 72, 72));
  p.fillRect(image.rect(), shade);
  p.setPen(QColor(40, 40, 40));
  // With a one-pixel pen, drawRect covers width + 1 pixels, so 157 x 15 outlines the whole 158 x
  // 16 image.
  p.drawRect(0, 0, 157, 15);
  p.setPen(QColor(220, 220, 220));
  p.drawRect(4, 4, 8, 8);
  p.drawLine(6, 8, 10, 8);
  // The horizontal bar is always drawn; adding the vertical bar only when collapsed turns the -
  // into a +.
  if (!expanded) p.drawLine(8, 6, 8, 10);
  return image;
}

}  // namespace

QImage ResourceImages::Draw(int resourceId) {
  if (resourceId == 155) return DrawHeader(false);
  if (resourceId == 159) return DrawHeader(true);
  auto it = PaletteLooks().find(resourceId);
  // An id in neither the header pair nor the table gives a null image.
  if (it == PaletteLooks().end()) return QImage();
  // 131 and 132 are drawn 24 pixels square; every other palette id is drawn 32.
  return DrawButton(it->second, resourceId == 131 || resourceId == 132 ? 24 : 32);
}

}  // namespace ui
