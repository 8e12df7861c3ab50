/*
 * Reads little-endian values from a byte span through one checked step, Take, that every read and
 * skip goes through; a read that would pass the end sets a failure flag that stays set.
 */
#include "scene/RecordReader.h"

#include <cstring>

RecordReader::RecordReader(const void* data, size_t size)
    : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

bool RecordReader::Take(size_t count, const uint8_t** at) {
  // Testing count against Remaining, rather than adding it to the offset, cannot overflow; a
  // failed reader refuses even a zero-byte take.
  if (failed_ || count > Remaining()) {
    failed_ = true;
    return false;
  }
  *at = data_ + offset_;
  offset_ += count;
  return true;
}

bool RecordReader::U16(uint16_t* value) {
  const uint8_t* at;
  *value = 0;
  if (!Take(2, &at)) return false;
  *value = static_cast<uint16_t>(at[0] | (at[1] << 8));
  return true;
}

bool RecordReader::U32(uint32_t* value) {
  const uint8_t* at;
  *value = 0;
  if (!Take(4, &at)) return false;
  *value = uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
  return true;
}

bool RecordReader::I32(int32_t* value) {
  uint32_t bits;
  bool ok = U32(&bits);
  *value = static_cast<int32_t>(bits);
  return ok;
}

bool RecordReader::F32(float* value) {
  uint32_t bits;
  bool ok = U32(&bits);
  std::memcpy(value, &bits, sizeof bits);
  return ok;
}

bool RecordReader::Bytes(void* out, size_t count) {
  const uint8_t* at;
  if (!Take(count, &at)) {
    if (count) std::memset(out, 0, count);
    return false;
  }
  if (count) std::memcpy(out, at, count);
  return true;
}

bool RecordReader::Skip(size_t count) {
  const uint8_t* at;
  return Take(count, &at);
}

long RecordReader::TextLength() const {
  if (failed_) return -1;
  // The search stays inside the remaining bytes.
  const void* nul = std::memchr(data_ + offset_, 0, Remaining());
  return nul ? static_cast<const uint8_t*>(nul) - (data_ + offset_) : -1;
}

bool RecordReader::String(char* out, size_t capacity) {
  long length = TextLength();
  if (capacity) out[0] = '\0';
  // The NUL needs a byte too: text of length 5 needs a capacity of 6.
  if (length < 0 || static_cast<size_t>(length) + 1 > capacity) {
    failed_ = true;
    return false;
  }
  return Bytes(out, static_cast<size_t>(length) + 1);
}

bool RecordReader::String(std::string* out, size_t maxLength) {
  long length = TextLength();
  out->clear();
  if (length < 0 || static_cast<size_t>(length) > maxLength) {
    failed_ = true;
    return false;
  }
  // The text is copied from the cursor before Skip moves past it and its NUL.
  out->assign(reinterpret_cast<const char*>(Cursor()), static_cast<size_t>(length));
  return Skip(static_cast<size_t>(length) + 1);
}

RecordReader RecordReader::Sub(size_t count) {
  const uint8_t* at = nullptr;
  // A failed take gives a reader over nothing that is already failed.
  if (!Take(count, &at)) {
    RecordReader failed(nullptr, 0);
    failed.Fail();
    return failed;
  }
  return RecordReader(at, count);
}
