#pragma once
// Internal to the window layer: how Qt events reach a Wnd's handlers.
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

#include "platform/ui/Rect.h"

namespace ui {

class Wnd;

// Carried by every widget that belongs to a Wnd; the owner is cleared when the Wnd goes
// first, so a widget never calls into a destroyed object.
class WndHost {
 public:
  Wnd* owner = nullptr;

 protected:
  ~WndHost() = default;
};

// Turns Qt events into the owner's handlers. Each function answers true when Qt's own handling
// should run as well (the handler called Default()).
class WidgetBridge {
 public:
  static bool Paint(Wnd* wnd, QWidget* widget, QPaintEvent* event);
  static bool MousePress(Wnd* wnd, QMouseEvent* event);
  static bool MouseRelease(Wnd* wnd, QMouseEvent* event);
  static bool MouseMove(Wnd* wnd, QMouseEvent* event);
  static bool KeyPress(Wnd* wnd, QKeyEvent* event);
  static bool KeyRelease(Wnd* wnd, QKeyEvent* event);
  static void Focus(Wnd* wnd, bool in);
  static void Resized(Wnd* wnd);
  static bool Close(Wnd* wnd);
  static unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

 private:
  template <class F>
  static bool Run(Wnd* wnd, F&& handler);
  static Point ClientPoint(Wnd* wnd, QMouseEvent* event);
  static bool MouseButton(Wnd* wnd, QMouseEvent* event, bool down);
  static bool StartFrameDrag(Wnd* wnd, QMouseEvent* event);
  static bool ContinueFrameDrag(Wnd* wnd, QMouseEvent* event, bool end);
};

// A Qt widget class whose events go to its owner Wnd first.
template <class Base>
class Hosted : public Base, public WndHost {
 public:
  using Base::Base;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (WidgetBridge::Paint(owner, this, e)) Base::paintEvent(e);
  }
  // Mouse messages go to the window under the mouse only, never on to its parent: a click that
  // a view handles with the standard handling as well must not reach the window behind it.
  void mousePressEvent(QMouseEvent* e) override {
    if (WidgetBridge::MousePress(owner, e)) Base::mousePressEvent(e);
    e->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (WidgetBridge::MousePress(owner, e)) Base::mouseDoubleClickEvent(e);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (WidgetBridge::MouseRelease(owner, e)) Base::mouseReleaseEvent(e);
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (WidgetBridge::MouseMove(owner, e)) Base::mouseMoveEvent(e);
    e->accept();
  }
  // Keys never travel on to the parent widget, as window messages do not.
  void keyPressEvent(QKeyEvent* e) override {
    if (WidgetBridge::KeyPress(owner, e)) Base::keyPressEvent(e);
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (WidgetBridge::KeyRelease(owner, e)) Base::keyReleaseEvent(e);
    e->accept();
  }
  void focusInEvent(QFocusEvent* e) override {
    Base::focusInEvent(e);
    WidgetBridge::Focus(owner, true);
  }
  void focusOutEvent(QFocusEvent* e) override {
    Base::focusOutEvent(e);
    WidgetBridge::Focus(owner, false);
  }
  void resizeEvent(QResizeEvent* e) override {
    Base::resizeEvent(e);
    WidgetBridge::Resized(owner);
  }
  void closeEvent(QCloseEvent* e) override {
    if (WidgetBridge::Close(owner))
      Base::closeEvent(e);
    else
      e->ignore();
  }
};

}  // namespace ui
