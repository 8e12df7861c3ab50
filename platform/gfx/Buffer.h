#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/RefCounted.h"
#include "platform/gfx/Result.h"

namespace gfx {

class Context;

// The storage shared by vertex and index buffers: a CPU copy of the contents, sent to the
// graphics side when the last lock is undone. A lock of part of the buffer keeps the rest;
// DISCARD gives no licence to lose contents. Drawing uses what was last unlocked, so other
// buffers may stay locked meanwhile.
class Buffer : public RefCounted {
 public:
  // Size 0 locks from offset to the end. Locks nest; each needs its Unlock.
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  template <class T>
  Result Lock(uint32_t offset, uint32_t size, T** data, uint32_t flags) {
    return Lock(offset, size, reinterpret_cast<void**>(data), flags);
  }
  Result Unlock();
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }

  // Device internals.
  uint32_t GlBuffer() const { return buffer_; }
  // Unique to this buffer for the life of the process (OpenGL reuses names); never 0.
  uint64_t Serial() const { return serial_; }
  const uint8_t* Data() const { return bytes_.data(); }
  // How many times contents went to the graphics side: changes whenever drawing may see new contents.
  uint64_t Uploads() const { return uploads_; }

 protected:
  Buffer(std::shared_ptr<Context> context, uint32_t size);
  ~Buffer() override;

 private:
  void Upload();

  std::shared_ptr<Context> context_;
  uint32_t buffer_ = 0;
  const uint64_t serial_;
  std::vector<uint8_t> bytes_;
  int locks_ = 0;
  uint32_t dirtyBegin_ = 0, dirtyEnd_ = 0;
  uint64_t uploads_ = 0;
};

}  // namespace gfx
