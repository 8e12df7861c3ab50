#pragma once
#include <cstddef>
#include <cstdint>

#include "geometry/RecordReader.h"

// Walks the records of a file framed as the scene file is: u16 type, u32 length of the whole
// record (these six bytes included), body. Type 2 is a bare tag without length or body. Every
// record is checked against the bytes that remain, and the walk always resumes at the record's
// start + its length, whatever the body's reader made of it.
class RecordCursor {
 public:
  static constexpr uint16_t kBareTag = 2;
  static constexpr size_t kHeadSize = 6;

  struct Record {
    uint16_t type = 0;
    // The body (empty for the bare tag).
    const unsigned char* body = nullptr;
    size_t bodySize = 0;
    RecordReader Reader() const { return RecordReader(body, bodySize); }
  };

  RecordCursor(const void* data, size_t size, size_t offset)
      : data_(static_cast<const unsigned char*>(data)), size_(size), offset_(offset) {}

  // The next record; false (and the cursor stays) when the bytes left hold no whole record.
  bool Next(Record* out);
  size_t Offset() const { return offset_; }

 private:
  const unsigned char* data_;
  size_t size_;
  size_t offset_;
};
