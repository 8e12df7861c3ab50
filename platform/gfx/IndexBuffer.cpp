#include "platform/gfx/IndexBuffer.h"

#include "platform/gfx/GfxConstants.h"

namespace gfx {

IndexBuffer::IndexBuffer(std::shared_ptr<Context> context, uint32_t size, uint32_t usage, uint32_t format)
    : Buffer(std::move(context), size), usage_(usage), format_(format) {}

uint32_t IndexBuffer::IndexSize() const { return format_ == FMT_INDEX32 ? 4 : 2; }

}  // namespace gfx
