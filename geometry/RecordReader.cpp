/*
 * Reads little-endian fields from a byte range through one cursor, which moves only on reads that
 * succeed. Floats are built from their bytes.
 */
#include "geometry/RecordReader.h"

#include <cstring>

#include "geometry/Vector3.h"

namespace {

uint32_t U32At(const unsigned char* b) {
  // Byte 0 is the least significant byte.
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

float FloatAt(const unsigned char* b) {
  const uint32_t bits = U32At(b);
  float value;
  // Copies the bits into the float.
  std::memcpy(&value, &bits, 4);
  return value;
}

}  // namespace

RecordReader::RecordReader(const void* data, size_t size)
    : begin_(static_cast<const unsigned char*>(data)), cursor_(begin_), end_(begin_ + size) {}

// A read of 0 bytes touches neither side: an empty field's buffer and an empty record may
// both be null.
bool RecordReader::Take(void* out, size_t size) {
  if (size == 0) return ok_;
  if (!ok_ || Remaining() < size) {
    ok_ = false;
    // A failed read yields zeros, so callers may use the value without checking first.
    std::memset(out, 0, size);
    return false;
  }
  std::memcpy(out, cursor_, size);
  cursor_ += size;
  return true;
}

uint16_t RecordReader::U16() {
  unsigned char b[2];
  Take(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t RecordReader::U32() {
  unsigned char b[4];
  Take(b, 4);
  return U32At(b);
}

float RecordReader::F32() {
  unsigned char b[4];
  Take(b, 4);
  return FloatAt(b);
}

// All three floats or none: a record that ends inside the vector yields (0, 0, 0).
Vector3 RecordReader::Vec3() {
  unsigned char b[12];
  Take(b, sizeof b);
  return Vector3(FloatAt(b), FloatAt(b + 4), FloatAt(b + 8));
}

void RecordReader::CString(char* buffer, size_t capacity) {
  buffer[0] = '\0';
  if (!ok_) return;
  // memchr is not called on an empty remainder.
  const void* nul = AtEnd() ? nullptr : std::memchr(cursor_, 0, Remaining());
  if (!nul) {
    ok_ = false;
    return;
  }
  const size_t length = static_cast<size_t>(static_cast<const unsigned char*>(nul) - cursor_);
  // Example: "abcdef" with capacity 4 keeps "abc", and the cursor still moves 7 bytes.
  const size_t kept = length < capacity ? length : capacity - 1;
  std::memcpy(buffer, cursor_, kept);
  buffer[kept] = '\0';
  cursor_ += length + 1;
}

void RecordReader::CStringFitting(char* buffer, size_t capacity) {
  const void* nul = ok_ && !AtEnd() ? std::memchr(cursor_, 0, Remaining()) : nullptr;
  // A text of capacity characters or more leaves no room for its NUL.
  if (nul && static_cast<size_t>(static_cast<const unsigned char*>(nul) - cursor_) >= capacity) {
    ok_ = false;
  }
  CString(buffer, capacity);
  // After a failure the buffer may hold a truncated text, so it is emptied.
  if (!ok_) buffer[0] = '\0';
}

void RecordReader::Skip(size_t size) {
  if (!ok_ || Remaining() < size) {
    ok_ = false;
    return;
  }
  cursor_ += size;
}
