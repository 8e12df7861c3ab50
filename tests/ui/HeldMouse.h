#pragma once
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include "platform/ui/Wnd.h"

namespace ui_test {

// Presses or releases the left button over a point of a window (client coordinates) the way the
// window system does, so that Qt knows the button is held, as with a real mouse.
inline void SystemMouse(ui::Wnd* wnd, int x, int y, bool press) {
  QWidget* top = wnd->widget()->window();
  const QPoint at = wnd->widget()->mapTo(top, QPoint(x, y));
  if (press)
    QTest::mousePress(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  else
    QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace ui_test
