/*
 * Paints the button by copying one of its bitmaps through a memory DC onto the client area. A
 * pressed flag is set on mouse down and cleared on mouse up; a release inside, or Space, notifies
 * the parent with BN_CLICKED.
 */
#include "platform/ui/BitmapButton.h"

#include <QtWidgets/QWidget>

#include "platform/ui/DC.h"

namespace ui {

BitmapButton::BitmapButton() = default;
BitmapButton::~BitmapButton() = default;

// Click focus only: a click gives the button the focus, so Space works afterwards, but Tab does
// not stop on it.
void BitmapButton::OnWidgetCreated() { widget()->setFocusPolicy(Qt::ClickFocus); }

bool BitmapButton::LoadBitmaps(int normal, int selected, int focus, int disabled) {
  const bool loaded = normal_.LoadBitmap(normal);
  if (selected) selected_.LoadBitmap(selected);
  if (disabled) disabled_.LoadBitmap(disabled);
  // Only the normal bitmap decides the result; a missing selected or disabled image leaves that
  // state to fall back to the normal one.
  return loaded;
}

void BitmapButton::SizeToContent() {
  const Size size = normal_.GetSize();
  const Rect at = GetRectInParent();
  MoveWindow(at.left, at.top, size.cx, size.cy, true);
}

void BitmapButton::OnPaint() {
  PaintDC dc(this);
  Bitmap* bitmap = &normal_;
  if (pressed_ && selected_.IsCreated()) bitmap = &selected_;
  // Checked after the pressed case, so a disabled button never shows the selected image.
  if (!IsWindowEnabled() && disabled_.IsCreated()) bitmap = &disabled_;
  DC source;
  source.CreateCompatibleDC(&dc);
  source.SelectObject(bitmap);
  const Size size = bitmap->GetSize();
  dc.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCCOPY);
  if (!IsWindowEnabled() && !disabled_.IsCreated()) {
    // Greyed: every other pixel row washed out.
    for (int y = 0; y < size.cy; y += 2) dc.FillSolidRect(0, y, size.cx, 1, RGB(200, 200, 200));
  }
}

void BitmapButton::OnLButtonDown(unsigned flags, Point point) {
  pressed_ = true;
  SetFocus();
  Invalidate(false);
}

void BitmapButton::OnLButtonUp(unsigned flags, Point point) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  Invalidate(false);
  // A click needs the press to have started on this button and the pointer to still be over it;
  // dragging off before releasing cancels it.
  if (wasPressed && GetClientRect().Contains(point)) NotifyParent(BN_CLICKED);
}

void BitmapButton::OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) {
  if (vk == VK_SPACE)
    Click();
  else
    Default();
}

void BitmapButton::Click() {
  if (IsWindowEnabled()) NotifyParent(BN_CLICKED);
}

}  // namespace ui
