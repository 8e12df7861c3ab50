#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

namespace gfx {

// The OpenGL context behind a device, with the device-wide lock. Every call that touches
// OpenGL holds the lock through a Guard; the outermost lock on a thread makes the context
// current there and the outermost unlock releases it, so any thread may take its turn.
// Resources keep the context alive through shared ownership.
class Context {
 public:
  // Null when no OpenGL context can be had.
  static std::shared_ptr<Context> Create();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  void Lock();
  void Unlock();

  // A framebuffer object for reading texture pixels back, bound to the read target only.
  uint32_t ReadFramebuffer() const { return readFramebuffer_; }

  class Guard {
   public:
    explicit Guard(Context& context) : context_(context) { context_.Lock(); }
    ~Guard() { context_.Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    Context& context_;
  };

 private:
  Context(void* display, void* context);
  void MakeCurrent(bool current);

  void* display_;
  void* context_;
  std::recursive_mutex mutex_;
  int depth_ = 0;  // guarded by mutex_
  uint32_t readFramebuffer_ = 0;
};

}  // namespace gfx
