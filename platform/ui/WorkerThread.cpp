#include "platform/ui/WorkerThread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <chrono>

namespace ui {

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread() {
  RequestStop();
  if (thread_.joinable()) thread_.join();
}

bool WorkerThread::Start(Body body) {
  if (thread_.joinable() && !Join(0)) return false;
  stop_ = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = false;
  }
  thread_ = std::thread([this, body = std::move(body)] {
    body(stop_);
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    finishedChanged_.notify_all();
  });
  return true;
}

bool WorkerThread::IsRunning() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !finished_;
}

bool WorkerThread::Join(unsigned timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!finishedChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return finished_; }))
    return false;
  lock.unlock();
  if (thread_.joinable()) thread_.join();
  return true;
}

void UiThread::Post(std::function<void()> call) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

bool UiThread::IsCurrent() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace ui
