#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/gfx/Buffer.h"

namespace gfx {

// 16- or 32-bit indices (FMT_INDEX16, FMT_INDEX32) for DrawIndexedPrimitive through SetIndices.
class IndexBuffer : public Buffer {
 public:
  uint32_t Format() const { return format_; }
  uint32_t IndexSize() const;
  // The largest of count indices from index first; the range must lie in the buffer. Kept
  // per range until the next upload: a buffer drawn range by range every frame is read once.
  uint32_t MaxIndex(uint32_t first, uint32_t count) const;
  static uint32_t MaxIndex(const void* indices, uint32_t indexSize, uint32_t first, uint32_t count);

  // Device internals.
  IndexBuffer(std::shared_ptr<Context> context, uint32_t size, uint32_t usage, uint32_t format);

 private:
  ~IndexBuffer() override = default;

  uint32_t usage_;
  uint32_t format_;
  mutable std::unordered_map<uint64_t, uint32_t> maxima_;  // by first << 32 | count
  mutable uint64_t maximaUploads_ = 0;
};

}  // namespace gfx
