/*
 * Appends little-endian values to a byte vector and patches record lengths afterwards, through
 * BeginRecord and EndRecord used as a pair.
 */
#include "scene/RecordWriter.h"

#include <cstring>

void RecordWriter::U16(uint16_t value) {
  // Low byte first.
  bytes_.push_back(static_cast<uint8_t>(value));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void RecordWriter::U32(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(value >> shift));
}

void RecordWriter::I32(int32_t value) { U32(static_cast<uint32_t>(value)); }

void RecordWriter::F32(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  U32(bits);
}

void RecordWriter::Bytes(const void* data, size_t count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void RecordWriter::String(const char* text) { Bytes(text, std::strlen(text) + 1); }

size_t RecordWriter::BeginRecord(uint16_t type) {
  size_t start = bytes_.size();
  U16(type);
  // A placeholder length at start + 2, after the two type bytes.
  U32(0);
  return start;
}

// The length counts the six-byte head: a record with a 10-byte body gets 16.
void RecordWriter::EndRecord(size_t start) { PatchU32(start + 2, static_cast<uint32_t>(bytes_.size() - start)); }

void RecordWriter::PatchU32(size_t offset, uint32_t value) {
  // Overwrites in place, so offset + 4 must not pass the end of the buffer.
  for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
