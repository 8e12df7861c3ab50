/*
 * Forwards Qt widget events to the Wnd handlers. Paints, mouse buttons and moves, keys, focus,
 * resizes and closes each become the matching On call, with widget coordinates moved into the
 * client area inside the drawn border, and Qt's buttons and modifiers turned into MK_ flags. Every
 * handler runs through Run, so each method's bool result tells the caller whether the handler
 * asked for the standard handling; a null Wnd answers true. Child windows with WS_THICKFRAME are
 * also resized here, by a frame drag kept in one record for the whole file.
 */
#include "platform/ui/WidgetBridge.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "platform/ui/DC.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Wnd.h"

namespace ui {

// Runs a handler and tells whether it asked for the standard handling.
template <class F>
bool WidgetBridge::Run(Wnd* wnd, F&& handler) {
  // Cleared first, so a request left over from an earlier handler is not counted.
  wnd->defaultWanted_ = false;
  handler();
  const bool wanted = wnd->defaultWanted_;
  // Cleared again afterwards, so this request does not carry over into the next call.
  wnd->defaultWanted_ = false;
  return wanted;
}

Point WidgetBridge::ClientPoint(Wnd* wnd, QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const int b = wnd->BorderWidth();
  // With a border of 2, widget point (5, 5) becomes client point (3, 3).
  return {p.x() - b, p.y() - b};
}

unsigned WidgetBridge::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  return flags | VirtualKeys::KeyState(modifiers);
}

bool WidgetBridge::Paint(Wnd* wnd, QWidget* widget, QPaintEvent* event) {
  if (!wnd) return true;
  // Native controls get only OnPaint: no erase, no OnPaintFinished and no border. The handler's
  // answer is passed on.
  if (wnd->IsNativeControl()) return Run(wnd, [&] { wnd->OnPaint(); });
  // The erase runs only when it was asked for, and only once per request.
  if (wnd->eraseWanted_) {
    wnd->eraseWanted_ = false;
    DC dc(wnd);
    Run(wnd, [&] { wnd->OnEraseBkgnd(&dc); });
  }
  Run(wnd, [&] { wnd->OnPaint(); });
  wnd->OnPaintFinished();
  const int b = wnd->BorderWidth();
  // The border is painted last, over anything the handlers drew.
  if (b > 0) {
    QPainter painter(widget);
    const QRect r = widget->rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(160, 160, 160));
    painter.drawRect(0, 0, r.width(), b);
    painter.drawRect(0, r.height() - b, r.width(), b);
    painter.drawRect(0, 0, b, r.height());
    painter.drawRect(r.width() - b, 0, b, r.height());
    if (b > 1) {
      painter.setBrush(QColor(64, 64, 64));
      // An inner dark line runs along the top and the left: with b 2 and a width of 100, the top
      // line covers x 1 to 98 at y 1.
      painter.drawRect(b - 1, b - 1, r.width() - 2 * b + 2, 1);
      painter.drawRect(b - 1, b - 1, 1, r.height() - 2 * b + 2);
    }
  }
  // Painted windows never ask for Qt's own painting.
  return false;
}

namespace {

// A child window with WS_THICKFRAME is resized by dragging its frame.
struct FrameDrag {
  QPointer<QWidget> widget;
  QPointF start;
  Rect rect;
  bool left = false, top = false, right = false, bottom = false;
};
// One record for all windows, so only one frame drag runs at a time.
FrameDrag theDrag;

}  // namespace

bool WidgetBridge::StartFrameDrag(Wnd* wnd, QMouseEvent* event) {
  if (!(wnd->GetStyle() & WS_CHILD) || !(wnd->GetStyle() & WS_THICKFRAME) || event->button() != Qt::LeftButton)
    return false;
  const QPointF p = event->position();
  const QWidget* w = wnd->widget();
  // A grab band 4 pixels wide lies along each side; a corner sets two edges.
  const int b = 4;
  FrameDrag drag{wnd->widget(), event->globalPosition(), wnd->GetRectInParent(),
                 p.x() < b, p.y() < b, p.x() >= w->width() - b, p.y() >= w->height() - b};
  // A press inside the band-free interior is an ordinary click.
  if (!drag.left && !drag.top && !drag.right && !drag.bottom) return false;
  theDrag = drag;
  return true;
}

bool WidgetBridge::ContinueFrameDrag(Wnd* wnd, QMouseEvent* event, bool end) {
  // Only the widget that started the drag continues it; the QPointer turns null if that widget is
  // destroyed.
  if (!theDrag.widget || theDrag.widget != wnd->widget()) return false;
  const QPointF delta = event->globalPosition() - theDrag.start;
  // Deltas use global positions, so the window moving under the cursor does not skew them.
  const int dx = static_cast<int>(delta.x()), dy = static_cast<int>(delta.y());
  Rect r = theDrag.rect;
  // Each dragged edge stays at least 10 pixels from the opposite one: with right 100, the left
  // edge stops at 90.
  if (theDrag.left) r.left = std::min(r.left + dx, r.right - 10);
  if (theDrag.right) r.right = std::max(r.right + dx, r.left + 10);
  if (theDrag.top) r.top = std::min(r.top + dy, r.bottom - 10);
  if (theDrag.bottom) r.bottom = std::max(r.bottom + dy, r.top + 10);
  wnd->MoveWindow(r, true);
  // Release ends the drag by clearing the record.
  if (end) theDrag = FrameDrag{};
  return true;
}

bool WidgetBridge::MousePress(Wnd* wnd, QMouseEvent* event) {
  // A press that starts a frame drag reaches no handler.
  if (wnd && StartFrameDrag(wnd, event)) return false;
  return MouseButton(wnd, event, true);
}

bool WidgetBridge::MouseRelease(Wnd* wnd, QMouseEvent* event) {
  if (wnd && ContinueFrameDrag(wnd, event, true)) return false;
  return MouseButton(wnd, event, false);
}

bool WidgetBridge::MouseButton(Wnd* wnd, QMouseEvent* event, bool down) {
  if (!wnd) return true;
  using Handler = void (Wnd::*)(unsigned, Point);
  Handler handler = nullptr;
  switch (event->button()) {
    case Qt::LeftButton: handler = down ? &Wnd::OnLButtonDown : &Wnd::OnLButtonUp; break;
    case Qt::RightButton: handler = down ? &Wnd::OnRButtonDown : &Wnd::OnRButtonUp; break;
    case Qt::MiddleButton: handler = down ? &Wnd::OnMButtonDown : &Wnd::OnMButtonUp; break;
    default: return true;
  }
  const unsigned flags = MouseFlags(event->buttons(), event->modifiers());
  const Point p = ClientPoint(wnd, event);
  return Run(wnd, [&] { (wnd->*handler)(flags, p); });
}

bool WidgetBridge::MouseMove(Wnd* wnd, QMouseEvent* event) {
  if (!wnd) return true;
  // While a frame drag runs, moves resize the window instead of reaching OnMouseMove.
  if (ContinueFrameDrag(wnd, event, false)) return false;
  const unsigned flags = MouseFlags(event->buttons(), event->modifiers());
  const Point p = ClientPoint(wnd, event);
  return Run(wnd, [&] { wnd->OnMouseMove(flags, p); });
}

// A key-down goes to OnKeyDown and, when it makes a character, on to OnChar (the translation
// that turns an unhandled key into a character message).
bool WidgetBridge::KeyPress(Wnd* wnd, QKeyEvent* event) {
  if (!wnd) return true;
  const unsigned vk = VirtualKeys::FromQt(event->key(), event->modifiers());
  const unsigned flags = event->isAutoRepeat() ? 0x4000u : 0u;
  // A key with no code skips OnKeyDown and counts as asking for the standard handling.
  bool wanted = vk == 0 || Run(wnd, [&] { wnd->OnKeyDown(vk, 1, flags); });
  const unsigned ch = VirtualKeys::CharacterOf(event->text().toStdU32String());
  // The standard handling is asked for only when both OnKeyDown and OnChar asked for it.
  if (ch != 0) wanted = Run(wnd, [&] { wnd->OnChar(ch, 1, flags); }) && wanted;
  return wanted;
}

bool WidgetBridge::KeyRelease(Wnd* wnd, QKeyEvent* event) {
  if (!wnd) return true;
  const unsigned vk = VirtualKeys::FromQt(event->key(), event->modifiers());
  // Releases of keys with no code reach no handler.
  if (vk == 0) return true;
  return Run(wnd, [&] { wnd->OnKeyUp(vk, 1, 0xC000u); });
}

void WidgetBridge::Focus(Wnd* wnd, bool in) {
  if (!wnd) return;
  Run(wnd, [&] {
    if (in)
      wnd->OnSetFocus();
    else
      wnd->OnKillFocus();
  });
}

void WidgetBridge::Resized(Wnd* wnd) {
  if (wnd) wnd->DeliverSizeIfChanged();
}

// The standard handling of a close destroys the window, once Qt has finished with the event.
bool WidgetBridge::Close(Wnd* wnd) {
  if (!wnd) return true;
  // The window is destroyed only when OnClose asked for the standard handling; otherwise the close
  // is refused.
  if (!Run(wnd, [&] { wnd->OnClose(); })) return false;
  QPointer<QWidget> widget = wnd->widget();
  // The call is queued so it runs after Qt has finished with the close event. It finds the window
  // again from the widget when it runs, and does nothing if the widget is gone.
  QMetaObject::invokeMethod(
      qApp,
      [widget] {
        if (Wnd* owner = widget ? Wnd::FromWidget(widget) : nullptr) owner->DestroyWindow();
      },
      Qt::QueuedConnection);
  return true;
}

}  // namespace ui
