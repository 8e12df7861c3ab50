#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace gfx {

// The OpenGL context behind a device, with the device-wide lock. Calls that only read or
// change the device's own state hold the lock through a StateGuard; calls that touch OpenGL
// hold it through a Guard, which also makes the context current on the calling thread.
// Switching the context between threads costs far more than a draw, so it moves only when
// it must: the outermost unlock releases it, except on a thread that keeps it between its
// calls (the one inside a scene), which hands it over at its next unlock once another thread
// is waiting for it. Resources keep the context alive through shared ownership.
class Context {
 public:
  // Null when no OpenGL context can be had.
  static std::shared_ptr<Context> Create();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The device-wide lock, recursive; taking it does not touch OpenGL.
  void Lock();
  void Unlock();
  // Makes the context current on the calling thread, which holds the lock. While another
  // thread keeps it, steps out of the lock until that thread hands it over.
  void MakeCurrent();
  // Whether the calling thread keeps the context current between its calls.
  void KeepCurrent(bool keep);

  // OpenGL work held back under the lock (draws the next draw may join); every Guard does
  // it before its own work, unless the Guard is the one that may join it.
  class Deferred {
   public:
    virtual void Flush() = 0;

   protected:
    ~Deferred() = default;
  };
  void SetDeferred(Deferred* deferred) { deferred_ = deferred; }

  // A framebuffer object for reading texture pixels back, bound to the read target only.
  uint32_t ReadFramebuffer() const { return readFramebuffer_; }

  class StateGuard {
   public:
    explicit StateGuard(Context& context) : context_(context) { context_.Lock(); }
    ~StateGuard() { context_.Unlock(); }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

   private:
    Context& context_;
  };

  class Guard : public StateGuard {
   public:
    enum Deferral { kFlushDeferred, kKeepDeferred };
    explicit Guard(Context& context, Deferral deferral = kFlushDeferred) : StateGuard(context) {
      context.MakeCurrent();
      if (deferral == kFlushDeferred && context.deferred_) context.deferred_->Flush();
    }
  };

 private:
  Context(void* display, void* context);
  void Release();
  void HandOver();

  void* display_;
  void* context_;
  uint32_t readFramebuffer_ = 0;
  Deferred* deferred_ = nullptr;  // guarded by the device lock
  // The thread inside the lock changes under mutex_; a thread reading it without mutex_ can
  // only find its own id there while it holds the lock, so a nested lock is a counter step.
  // The depth is used only by the thread inside the lock. Guarded by mutex_: the thread the
  // context is current on, the thread that keeps it between calls, how many threads wait
  // for it.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<std::thread::id> holder_;
  int depth_ = 0;
  std::thread::id current_;
  std::thread::id keeper_;
  int waiting_ = 0;
};

}  // namespace gfx
