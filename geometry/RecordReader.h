#pragma once
#include <cstddef>
#include <cstdint>

class Vector3;

// Reads the little-endian fields of one scene-file record body, never past its end. A read
// that would cross the end fails: it yields zeros, moves nowhere, and marks the reader
// failed, so a damaged record can be read to its end and refused once with Ok().
class RecordReader {
 public:
  RecordReader(const void* data, size_t size);

  uint16_t U16();
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32();
  Vector3 Vec3();
  // A NUL-terminated text: copies at most capacity - 1 characters into buffer (always
  // terminated) and consumes the whole stored text with its NUL. Fails when no NUL lies
  // before the end.
  void CString(char* buffer, size_t capacity);
  // The same for a field that must hold the whole text: a text of capacity characters or
  // more fails the reader (and yields "").
  void CStringFitting(char* buffer, size_t capacity);
  // Copies size bytes; skips size bytes.
  void Bytes(void* out, size_t size) { Take(out, size); }
  void Skip(size_t size);

  bool Ok() const { return ok_; }
  // Marks the record damaged (a value that no reading can make sense of).
  void Fail() { ok_ = false; }
  size_t Consumed() const { return static_cast<size_t>(cursor_ - begin_); }
  size_t Remaining() const { return static_cast<size_t>(end_ - cursor_); }
  bool AtEnd() const { return cursor_ == end_; }

 private:
  bool Take(void* out, size_t size);

  const unsigned char* begin_;
  const unsigned char* cursor_;
  const unsigned char* end_;
  bool ok_ = true;
};
