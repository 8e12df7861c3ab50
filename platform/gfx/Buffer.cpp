/*
 * Keeps a CPU copy of a buffer's bytes beside an OpenGL buffer object of the same size. Lock hands
 * out a pointer into the copy and widens one dirty byte range. The outermost Unlock sends that
 * range to the graphics side. Each buffer also gets a process-wide serial at construction.
 */
#include "platform/gfx/Buffer.h"

#include <algorithm>
#include <atomic>

#include "platform/gfx/Context.h"
#include "platform/gfx/GlApi.h"

namespace gfx {
namespace {

// Pre-incremented in the constructor, so the first serial is 1 and none is 0; atomic because
// buffers may be made on several threads.
std::atomic<uint64_t> lastSerial{0};

}  // namespace

Buffer::Buffer(std::shared_ptr<Context> context, uint32_t size)
    : context_(std::move(context)), serial_(++lastSerial), bytes_(size) {
  Context::Guard guard(*context_);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  glBufferData(GL_COPY_WRITE_BUFFER, size, bytes_.data(), GL_DYNAMIC_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

Buffer::~Buffer() {
  Context::Guard guard(*context_);
  glDeleteBuffers(1, &buffer_);
}

Result Buffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
  if (!data) return ERR_INVALIDCALL;
  uint32_t total = Size();
  // Size 0 means up to the end: total 256, offset 64 gives 192; the offset test keeps the
  // subtraction from wrapping.
  if (size == 0 && offset <= total) size = total - offset;
  // Comparing against total - offset rather than offset + size cannot overflow.
  if (offset > total || size > total - offset) return ERR_INVALIDCALL;
  Context::StateGuard guard(*context_);
  // Nested locks widen the range: locks of 0..16 and 32..48 upload 0..48 in one call.
  if (locks_++ == 0) {
    dirtyBegin_ = offset;
    dirtyEnd_ = offset + size;
  } else {
    dirtyBegin_ = std::min(dirtyBegin_, offset);
    dirtyEnd_ = std::max(dirtyEnd_, offset + size);
  }
  *data = bytes_.data() + offset;
  return OK;
}

Result Buffer::Unlock() {
  // A full Guard is needed here: it makes the context current for the upload and first flushes
  // draws still held back, so they see the old contents.
  Context::Guard guard(*context_);
  if (locks_ == 0) return ERR_INVALIDCALL;
  if (--locks_ == 0) Upload();
  return OK;
}

// A whole-buffer upload re-specifies the storage, so draws still queued from the old
// contents need not be waited for; a partial one updates the range in place.
void Buffer::Upload() {
  // An empty range, such as size 0 at offset == total, uploads nothing and leaves Uploads()
  // unchanged.
  if (dirtyEnd_ <= dirtyBegin_) return;
  ++uploads_;
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  if (dirtyBegin_ == 0 && dirtyEnd_ == Size())
    glBufferData(GL_COPY_WRITE_BUFFER, Size(), bytes_.data(), GL_DYNAMIC_DRAW);
  else
    glBufferSubData(GL_COPY_WRITE_BUFFER, dirtyBegin_, dirtyEnd_ - dirtyBegin_, bytes_.data() + dirtyBegin_);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

}  // namespace gfx
