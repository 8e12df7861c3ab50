#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A cursor over a span of little-endian bytes (a record of a scene file, a compiled map or a
// robot description). Every read is checked against the end of the span: a read that does not
// fit sets the failure flag, reads nothing, zeroes its output and returns false; once failed,
// every later read fails too, so a caller may read a whole record and test Failed() once.
class RecordReader {
 public:
  RecordReader(const void* data, size_t size);

  bool U16(uint16_t* value);
  bool U32(uint32_t* value);
  bool I32(int32_t* value);
  bool F32(float* value);
  bool Bytes(void* out, size_t count);
  bool Skip(size_t count);

  // A NUL-terminated string that lies inside the span and whose text (NUL included) fits in
  // `capacity` bytes; the cursor moves past its NUL. A string with no NUL before the end, or
  // too long for the field, fails the reader.
  bool String(char* out, size_t capacity);
  bool String(std::string* out, size_t maxLength);

  // A reader over the next `count` bytes, which this reader skips. Fails both when they do
  // not fit.
  RecordReader Sub(size_t count);

  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }
  size_t Offset() const { return offset_; }
  size_t Remaining() const { return size_ - offset_; }
  const uint8_t* Cursor() const { return data_ + offset_; }

 private:
  bool Take(size_t count, const uint8_t** at);
  // Length of the text up to the next NUL, or -1 when no NUL lies before the end.
  long TextLength() const;

  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
  bool failed_ = false;
};
