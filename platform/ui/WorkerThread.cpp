#include "platform/ui/WorkerThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <algorithm>
#include <chrono>

namespace ui {

namespace {

// A resource limit's current value, at most `cap`; 0 when it cannot be read.
int LimitOf(int resource, int cap) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0) return 0;
  return limit.rlim_cur == RLIM_INFINITY ? cap : int(std::min<rlim_t>(limit.rlim_cur, rlim_t(cap)));
}

// Asks for the highest priority this process may give the calling thread, so that a thread
// whose work is due at fixed times (the simulation's steps) is not held up by ordinary work:
// first the real-time round-robin class at its top level, then at the top level the
// process's real-time limit allows; where no real-time class is permitted, the lowest nice
// value, -20 with the right to raise priorities, else as low as the process's nice limit
// allows (20 minus the limit). A refusal is not reported: the priority is a hint, and the
// thread then runs as it is.
void RaiseToTimeCritical() {
  const int top = sched_get_priority_max(SCHED_RR);
  for (int level : {top, LimitOf(RLIMIT_RTPRIO, top)}) {
    sched_param parameters{};
    parameters.sched_priority = level;
    if (level > 0 && pthread_setschedparam(pthread_self(), SCHED_RR, &parameters) == 0) return;
  }
  const id_t thread = id_t(gettid());
  if (setpriority(PRIO_PROCESS, thread, -20) == 0) return;
  const int lowest = 20 - LimitOf(RLIMIT_NICE, 40);
  if (lowest < getpriority(PRIO_PROCESS, thread)) setpriority(PRIO_PROCESS, thread, lowest);
}

}  // namespace

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread() {
  RequestStop();
  if (thread_.joinable()) thread_.join();
}

bool WorkerThread::Start(Body body, ThreadPriority priority) {
  if (thread_.joinable() && !Join(0)) return false;
  stop_ = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = false;
  }
  thread_ = std::thread([this, priority, body = std::move(body)] {
    if (priority == THREAD_PRIORITY_TIME_CRITICAL) RaiseToTimeCritical();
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
