/*
 * Queues vertices from user memory and issues them as one upload and one glMultiDrawArrays call. A
 * draw calls Join; when that fails, the caller starts a new batch with Start. Add appends the
 * draw's vertices, and Flush uploads everything and draws.
 */
#include "platform/gfx/DrawBatch.h"

#include "platform/gfx/GlApi.h"
#include "platform/gfx/Pipeline.h"

namespace gfx {

bool DrawBatch::Join(uint32_t mode, uint32_t fvf, uint32_t stride, uint64_t bytes, DeviceState& state) {
  // An empty batch is never joined. Any difference in primitive type, vertex format, stride, total
  // size or state makes the draw start a new batch instead.
  if (Empty() || mode != mode_ || fvf != fvf_ || stride != stride_ || vertices_.size() + bytes > kMaxBytes ||
      !snapshot_.Unchanged(state))
    return false;
  // Putting the state's versions back to the snapshot stops the pipeline from resending groups
  // whose changes were undone.
  snapshot_.Restore(state);
  return true;
}

void DrawBatch::Start(uint32_t mode, uint32_t fvf, uint32_t stride) {
  mode_ = mode;
  fvf_ = fvf;
  stride_ = stride;
}

void DrawBatch::Add(const void* vertices, uint32_t count) {
  // Firsts are counted in vertices from the start of the batch. For example, with a stride of 32
  // and 96 bytes already queued, the next draw's first vertex is 3.
  firsts_.push_back(static_cast<int32_t>(vertices_.size() / stride_));
  counts_.push_back(static_cast<int32_t>(count));
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  vertices_.insert(vertices_.end(), bytes, bytes + size_t{count} * stride_);
}

void DrawBatch::Flush() {
  if (Empty()) return;
  uint32_t first = 0;
  if (pipeline_.StreamVertices(vertices_.data(), vertices_.size(), stride_, &first)) {
    // The firsts are shifted by the vertex at which the stream placed the upload.
    for (int32_t& f : firsts_) f += static_cast<int32_t>(first);
    glMultiDrawArrays(mode_, firsts_.data(), counts_.data(), static_cast<GLsizei>(counts_.size()));
  }
  // The batch is cleared even when streaming fails, which drops those draws.
  vertices_.clear();
  firsts_.clear();
  counts_.clear();
  snapshot_.Clear();
}

}  // namespace gfx
