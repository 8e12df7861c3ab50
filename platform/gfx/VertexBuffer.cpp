/*
 * Stores the usage and FVF code and passes the context and byte size to Buffer.
 */
#include "platform/gfx/VertexBuffer.h"

namespace gfx {

VertexBuffer::VertexBuffer(std::shared_ptr<Context> context, uint32_t size, uint32_t usage, uint32_t fvf)
    : Buffer(std::move(context), size), usage_(usage), fvf_(fvf) {}

}  // namespace gfx
