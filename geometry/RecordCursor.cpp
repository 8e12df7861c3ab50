/*
 * Reads one record head from the current offset and steps past the whole record.
 */
#include "geometry/RecordCursor.h"

bool RecordCursor::Next(Record* out) {
  RecordReader head(data_ + offset_, size_ - offset_);
  const uint16_t type = head.U16();
  if (!head.Ok()) return false;
  if (type == kBareTag) {
    *out = Record{type, nullptr, 0};
    offset_ += 2;
    return true;
  }
  const uint32_t length = head.U32();
  // The length must cover at least the six head bytes and must not pass the data's end.
  if (!head.Ok() || length < kHeadSize || length > size_ - offset_) return false;
  *out = Record{type, data_ + offset_ + kHeadSize, length - kHeadSize};
  offset_ += length;
  return true;
}
