#include "platform/ui/ViewWnd.h"

#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <mutex>

namespace ui {

// The image and the way back to the window, shared with the repaint requests in flight.
struct ViewWnd::Shared {
  std::mutex mutex;
  QImage image;
  uint64_t presents = 0;
  QPointer<QWidget> widget;  // used on the user-interface thread only
};

ViewWnd::ViewWnd() : shared_(std::make_shared<Shared>()) {}
ViewWnd::~ViewWnd() = default;

// The view paints every pixel of itself, so a repaint of the view never repaints the window
// behind it (whose paint would draw the views again and present again, without end).
void ViewWnd::OnWidgetCreated() {
  shared_->widget = widget();
  widget()->setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ViewWnd::OnUiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

// Read on the user-interface thread; other threads get the size it last saw.
void ViewWnd::GetClientSize(uint32_t& width, uint32_t& height) const {
  if (OnUiThread()) {
    const Rect client = GetClientRect();
    clientWidth_ = static_cast<uint32_t>(client.Width());
    clientHeight_ = static_cast<uint32_t>(client.Height());
  }
  width = clientWidth_;
  height = clientHeight_;
}

void ViewWnd::PresentImage(uint32_t width, uint32_t height, const uint32_t* pixels) {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    for (uint32_t y = 0; y < height; ++y)
      std::copy(pixels + y * width, pixels + (y + 1) * width, reinterpret_cast<uint32_t*>(image.scanLine(static_cast<int>(y))));
    shared_->image = std::move(image);
    ++shared_->presents;
  }
  if (OnUiThread() && widget() && widget()->testAttribute(Qt::WA_WState_InPaintEvent)) return;
  if (!qApp) return;
  std::weak_ptr<Shared> weak = shared_;
  QMetaObject::invokeMethod(
      qApp,
      [weak] {
        if (auto shared = weak.lock())
          if (shared->widget) shared->widget->update();
      },
      Qt::QueuedConnection);
}

void ViewWnd::OnPaintFinished() {
  QImage image;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    image = shared_->image;
  }
  if (!widget()) return;
  QPainter painter(widget());
  const int border = BorderWidth();
  const Rect client = GetClientRect();
  // What no image covers yet (before the first present, or after a resize until the next
  // one) shows the window colour.
  if (image.width() < client.Width() || image.height() < client.Height())
    painter.fillRect(border, border, client.Width(), client.Height(), Qt::white);
  if (!image.isNull()) painter.drawImage(QPoint(border, border), image);
}

std::vector<uint32_t> ViewWnd::GetPresentedImage(uint32_t& width, uint32_t& height) const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  width = static_cast<uint32_t>(shared_->image.width());
  height = static_cast<uint32_t>(shared_->image.height());
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(shared_->image.constScanLine(static_cast<int>(y)));
    std::copy(row, row + width, pixels.begin() + static_cast<ptrdiff_t>(y * width));
  }
  return pixels;
}

uint64_t ViewWnd::PresentCount() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->presents;
}

}  // namespace ui
