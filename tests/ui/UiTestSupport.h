#pragma once
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <chrono>
#include <string>
#include <thread>

#include "platform/ui/Application.h"
#include "platform/ui/Wnd.h"

namespace ui_test {

// Sends a key press and release to the focused widget (or the window's widget), as typing does.
inline void PressKey(ui::Wnd* fallback, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
  QWidget* target = QApplication::focusWidget();
  if (!target && fallback) target = fallback->widget();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

inline void TypeText(ui::Wnd* fallback, const std::string& text) {
  for (char c : text) {
    const QChar ch = QLatin1Char(c);
    int key = ch.toUpper().unicode();
    if (c == '.') key = Qt::Key_Period;
    PressKey(fallback, key, Qt::NoModifier, QString(ch));
  }
}

inline void Click(ui::Wnd* wnd, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF p(x, y);
  QMouseEvent press(QEvent::MouseButtonPress, p, wnd->widget()->mapToGlobal(p), button, button, modifiers);
  QApplication::sendEvent(wnd->widget(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, wnd->widget()->mapToGlobal(p), button, Qt::NoButton, modifiers);
  QApplication::sendEvent(wnd->widget(), &release);
}

// Runs the event loop for the given time, as a program at rest does.
inline void Pump(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    ui::Application::ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

// Counts the paint events that a window's widget receives while the counter lives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(ui::Wnd* wnd) : widget_(wnd->widget()) { widget_->installEventFilter(this); }
  ~PaintCounter() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) ++count_;
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  int count_ = 0;
};

}  // namespace ui_test
