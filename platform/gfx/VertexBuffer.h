#pragma once
#include <cstdint>
#include <memory>

#include "platform/gfx/Buffer.h"

namespace gfx {

// Vertices for DrawPrimitive and DrawIndexedPrimitive through SetStreamSource.
class VertexBuffer : public Buffer {
 public:
  uint32_t Fvf() const { return fvf_; }
  uint32_t Usage() const { return usage_; }

  // Device internals.
  VertexBuffer(std::shared_ptr<Context> context, uint32_t size, uint32_t usage, uint32_t fvf);

 private:
  ~VertexBuffer() override = default;

  uint32_t usage_;
  uint32_t fvf_;
};

}  // namespace gfx
