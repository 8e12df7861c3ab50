/*
 * Write rounds the end of the last upload up to the alignment. It maps only the target range,
 * unsynchronized, so draws still reading earlier ranges are not waited on. When the data does not
 * fit, Allocate orphans the storage and writing restarts at 0. The capacity doubles until a single
 * upload fits.
 */
#include "platform/gfx/UploadRing.h"

#include <cstring>

#include "platform/gfx/GlApi.h"

namespace gfx {
namespace {

// 1 MiB to start.
constexpr uint32_t kInitialCapacity = 1u << 20;

}  // namespace

UploadRing::UploadRing() {
  glGenBuffers(1, &buffer_);
  Allocate(kInitialCapacity);
}

UploadRing::~UploadRing() { glDeleteBuffers(1, &buffer_); }

// Fresh storage under the same buffer name, so vertex arrays that name it stay valid.
void UploadRing::Allocate(uint32_t capacity) {
  capacity_ = capacity;
  used_ = 0;
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  glBufferData(GL_COPY_WRITE_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
}

bool UploadRing::Write(const void* data, uint64_t size, uint32_t alignment, uint32_t* offset) {
  if (size == 0 || size > kMaxUpload) return false;
  // Rounds up to the alignment: used_ 10 and alignment 4 give 12.
  uint64_t at = (uint64_t{used_} + alignment - 1) / alignment * alignment;
  if (at + size > capacity_) {
    uint32_t capacity = capacity_;
    while (capacity < size) capacity *= 2;
    Allocate(capacity);
    at = 0;
  } else {
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  }
  void* target = glMapBufferRange(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(size),
                                  GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (target) {
    std::memcpy(target, data, size);
    glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    // When mapping fails, used_ and *offset stay as they were, and false is returned.
    used_ = static_cast<uint32_t>(at + size);
    *offset = static_cast<uint32_t>(at);
  }
  // Leaves GL_COPY_WRITE_BUFFER unbound on every path.
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  return target != nullptr;
}

}  // namespace gfx
