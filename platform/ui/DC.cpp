/*
 * Wraps a QPainter opened either on a window during its paint event or on a selected bitmap's
 * image. Begin and End open and close it, and each drawing call is skipped while none is open.
 * Colours, background mode and font live on the DC and are applied per call or on Begin, so they
 * outlast a change of surface.
 */
#include "platform/ui/DC.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"
#include "platform/ui/Wnd.h"

namespace ui {

namespace {

// Red sits in the low byte: RGB(212, 208, 200) is 0xC8D0D4, which unpacks here to red 212, green
// 208, blue 200.
QColor ToQColor(ColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

DC::DC() = default;

DC::DC(Wnd* wnd) {
  QWidget* widget = wnd ? wnd->widget() : nullptr;
  // A QPainter can only open on a widget inside its paint event; outside it the DC stays without a
  // painter and draws nothing.
  if (!widget || !widget->testAttribute(Qt::WA_WState_InPaintEvent)) return;
  Begin(widget);
  const Rect client = wnd->GetClientRect();
  // Half the width difference is taken as the frame on each side: a widget 104 wide with a
  // 100-wide client gives 2, so (0, 0) lands on the client's top-left and drawing is clipped to
  // it.
  const int border = (widget->width() - client.Width()) / 2;
  painter_->translate(border, border);
  painter_->setClipRect(0, 0, client.Width(), client.Height());
}

DC::~DC() { End(); }

void DC::Begin(QPaintDevice* device) {
  End();
  painter_ = std::make_unique<QPainter>(device);
  // A new QPainter starts with the device's font, so the selected font is applied again.
  ApplyFont();
}

void DC::End() {
  if (painter_) painter_->end();
  painter_.reset();
}

void DC::ApplyFont() {
  if (painter_ && font_) painter_->setFont(font_->qfont());
}

bool DC::CreateCompatibleDC(DC* other) {
  End();
  bitmap_ = nullptr;
  return true;
}

Bitmap* DC::SelectObject(Bitmap* bitmap) {
  Bitmap* previous = bitmap_;
  bitmap_ = bitmap;
  if (bitmap && bitmap->image())
    Begin(bitmap->image());
  else
    End();
  return previous;
}

Font* DC::SelectObject(Font* font) {
  Font* previous = font_;
  font_ = font;
  if (painter_) painter_->setFont(font ? font->qfont() : QFont(QStringLiteral("Liberation Sans"), 9));
  return previous;
}

void DC::FillSolidRect(const Rect& rect, ColorRef colour) {
  if (painter_ && !rect.IsEmpty()) painter_->fillRect(rect.left, rect.top, rect.Width(), rect.Height(), ToQColor(colour));
}

void DC::FillSolidRect(int x, int y, int width, int height, ColorRef colour) {
  FillSolidRect(Rect(x, y, x + width, y + height), colour);
}

void DC::Draw3dRect(const Rect& rect, ColorRef topLeft, ColorRef bottomRight) {
  // Top and left stop one pixel short of the far corners so the bottom-right colour owns them: for
  // (0, 0, 10, 10) the top edge is (0, 0, 9, 1) and the right edge is (9, 0, 10, 10).
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  FillSolidRect(Rect(l, t, r - 1, t + 1), topLeft);
  FillSolidRect(Rect(l, t, l + 1, b - 1), topLeft);
  FillSolidRect(Rect(r - 1, t, r, b), bottomRight);
  FillSolidRect(Rect(l, b - 1, r, b), bottomRight);
}

void DC::TextOut(int x, int y, const std::string& text) {
  if (!painter_) return;
  const QString s = QString::fromLatin1(text.c_str(), static_cast<int>(text.size()));
  const QFontMetrics metrics = painter_->fontMetrics();
  if (bkMode_ == OPAQUE)
    painter_->fillRect(x, y, metrics.horizontalAdvance(s), metrics.height(), ToQColor(bkColour_));
  painter_->setPen(ToQColor(textColour_));
  // The caller gives the text's top, while QPainter takes the baseline, hence the ascent; the
  // opaque box above spans that same line height.
  painter_->drawText(x, y + metrics.ascent(), s);
}

Size DC::GetTextExtent(const std::string& text) const {
  // Measures with the selected font even when no painter is open, so extents are available before
  // painting.
  const QFontMetrics metrics(font_ ? font_->qfont() : (painter_ ? painter_->font() : QFont()));
  const QString s = QString::fromLatin1(text.c_str(), static_cast<int>(text.size()));
  return {metrics.horizontalAdvance(s), metrics.height()};
}

ColorRef DC::SetTextColor(ColorRef colour) {
  const ColorRef old = textColour_;
  textColour_ = colour;
  return old;
}

ColorRef DC::SetBkColor(ColorRef colour) {
  const ColorRef old = bkColour_;
  bkColour_ = colour;
  return old;
}

int DC::SetBkMode(int mode) {
  const int old = bkMode_;
  bkMode_ = mode;
  return old;
}

bool DC::BitBlt(int x, int y, int width, int height, DC* source, int sx, int sy, uint32_t rop) {
  if (!painter_ || !source || !source->bitmap_ || !source->bitmap_->image()) return false;
  painter_->drawImage(QPoint(x, y), *source->bitmap_->image(), QRect(sx, sy, width, height));
  return true;
}

}  // namespace ui
