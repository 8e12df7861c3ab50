#pragma once
#include <cstdint>

namespace gfx {

// Vertices or indices drawn from user memory, streamed into one OpenGL buffer: each upload
// lands after the previous one, so it is written without waiting for draws still reading
// earlier ones. A full buffer is orphaned (it gets fresh storage; the old storage lives on
// until its draws are done) and grows when a single upload does not fit. Callers hold the
// device lock with the context current.
class UploadRing {
 public:
  UploadRing();
  ~UploadRing();
  UploadRing(const UploadRing&) = delete;
  UploadRing& operator=(const UploadRing&) = delete;

  // Copies size bytes to an offset that is a multiple of alignment; false when the bytes
  // cannot be had (more than kMaxUpload, or no memory).
  bool Write(const void* data, uint64_t size, uint32_t alignment, uint32_t* offset);
  static constexpr uint64_t kMaxUpload = 1u << 30;
  uint32_t GlBuffer() const { return buffer_; }

 private:
  void Allocate(uint32_t capacity);

  uint32_t buffer_ = 0;
  uint32_t capacity_ = 0;
  uint32_t used_ = 0;
};

}  // namespace gfx
