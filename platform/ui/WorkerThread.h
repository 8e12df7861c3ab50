#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ui {

// The priorities a worker thread may start with.
enum ThreadPriority { THREAD_PRIORITY_NORMAL = 0, THREAD_PRIORITY_TIME_CRITICAL = 15 };

// A worker thread with a stop flag. The body runs until it returns; it should look at the stop
// flag often. Join waits a bounded time; the destructor asks the body to stop and waits for it.
class WorkerThread {
 public:
  using Body = std::function<void(const std::atomic<bool>& stop)>;

  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts the body on a new thread at the priority; false while a previous one has not been
  // joined. A time-critical thread runs at the highest priority the process may give it, or
  // at its normal priority where it may give none higher.
  bool Start(Body body, ThreadPriority priority = THREAD_PRIORITY_NORMAL);
  void RequestStop() { stop_ = true; }
  bool StopRequested() const { return stop_; }
  bool IsRunning() const;
  // Waits up to timeoutMs for the body to return; true when it did (the thread is then joined
  // and a new one may start).
  bool Join(unsigned timeoutMs);

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable finishedChanged_;
  bool finished_ = true;
};

// Calls made on the user-interface thread from any thread: a worker hands a text or an image
// over by posting a call that owns a copy of it.
class UiThread {
 public:
  // Queues the call; it runs when the user-interface thread's loop regains control.
  static void Post(std::function<void()> call);
  static bool IsCurrent();
};

}  // namespace ui
