#include "platform/ui/KeyFilter.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/Wnd.h"

namespace ui {

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  QWidget* focus = QApplication::focusWidget();
  if (!widget || (focus && widget != focus)) return false;
  // Keys in a window of Qt's own (a file dialog, a message box, a completer's list) belong to
  // that window alone, even when the program's main window owns it.
  if (!dynamic_cast<const WndHost*>(widget->window())) return false;
  Wnd* target = Wnd::FromWidget(widget);
  if (!target) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const unsigned vk = VirtualKeys::FromQt(key->key(), key->modifiers());
  // F10 is a system key: it never comes to the pre-translation as a key message.
  if (vk == 0 || vk == VK_F10) return false;
  Msg msg;
  msg.message = event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
  msg.wnd = target;
  msg.wParam = vk;
  msg.lParam = 1;
  // Qt reports the modifiers held with the key; for a modifier key's own event, the state after
  // it (Ctrl's press holds Control, its release no longer does).
  msg.keyState = VirtualKeys::KeyState(key->modifiers());
  Wnd* stop = Application::Get() ? Application::Get()->GetMainWnd() : nullptr;
  for (Wnd* w = target; w; w = w->GetParent()) {
    if (w->PreTranslateMessage(&msg)) return !msg.deliver;
    if (w == stop) break;
  }
  return false;
}

}  // namespace ui
