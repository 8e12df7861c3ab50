/*
 * Finds the largest index in a range of an index buffer; the member MaxIndex memoises the static
 * scan per range, and the static one serves any raw index array.
 */
#include "platform/gfx/IndexBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/GfxConstants.h"

namespace gfx {

IndexBuffer::IndexBuffer(std::shared_ptr<Context> context, uint32_t size, uint32_t usage, uint32_t format)
    : Buffer(std::move(context), size), usage_(usage), format_(format) {}

uint32_t IndexBuffer::IndexSize() const { return format_ == FMT_INDEX32 ? 4 : 2; }

uint32_t IndexBuffer::MaxIndex(uint32_t first, uint32_t count) const {
  // A new upload count means the data may have changed, so every cached maximum is dropped.
  if (maximaUploads_ != Uploads()) {
    maxima_.clear();
    maximaUploads_ = Uploads();
  }
  // The range 3, 10 is keyed as 3 << 32 | 10.
  auto [at, added] = maxima_.try_emplace(uint64_t{first} << 32 | count, 0);
  if (added) at->second = MaxIndex(Data(), IndexSize(), first, count);
  return at->second;
}

uint32_t IndexBuffer::MaxIndex(const void* indices, uint32_t indexSize, uint32_t first, uint32_t count) {
  // An empty range gives 0.
  uint32_t largest = 0;
  const auto* bytes = static_cast<const uint8_t*>(indices) + size_t{first} * indexSize;
  for (uint32_t i = 0; i < count; ++i, bytes += indexSize) {
    uint32_t index = 0;
    std::memcpy(&index, bytes, indexSize);  // little-endian: the low bytes come first
    largest = std::max(largest, index);
  }
  return largest;
}

}  // namespace gfx
