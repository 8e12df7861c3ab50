#pragma once
#include <cstdint>
#include <memory>

#include "platform/gfx/Buffer.h"

namespace gfx {

// 16- or 32-bit indices (FMT_INDEX16, FMT_INDEX32) for DrawIndexedPrimitive through SetIndices.
class IndexBuffer : public Buffer {
 public:
  uint32_t Format() const { return format_; }
  uint32_t IndexSize() const;

  // Device internals.
  IndexBuffer(std::shared_ptr<Context> context, uint32_t size, uint32_t usage, uint32_t format);

 private:
  ~IndexBuffer() override = default;

  uint32_t usage_;
  uint32_t format_;
};

}  // namespace gfx
