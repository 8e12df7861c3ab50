/*
 * Appends little-endian fields to a byte string. A record's head is written with a zero length,
 * and EndRecord patches in the final length.
 */
#include "geometry/RecordWriter.h"

#include <cstring>

#include "geometry/Vector3.h"

void RecordWriter::Put(const void* data, size_t size) {
  bytes_.append(static_cast<const char*>(data), size);
}

void RecordWriter::U16(uint16_t value) {
  const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  Put(b, 2);
}

void RecordWriter::U32(uint32_t value) {
  // Two u16 writes, low half first, give the four bytes in little-endian order.
  U16(static_cast<uint16_t>(value));
  U16(static_cast<uint16_t>(value >> 16));
}

void RecordWriter::F32(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  U32(bits);
}

void RecordWriter::Vec3(const Vector3& v) {
  F32(v.x);
  F32(v.y);
  F32(v.z);
}

void RecordWriter::CString(const char* text) { Put(text, std::strlen(text) + 1); }

size_t RecordWriter::BeginRecord(uint16_t type) {
  const size_t start = bytes_.size();
  U16(type);
  U32(0);
  return start;
}

void RecordWriter::EndRecord(size_t start) {
  const uint32_t length = static_cast<uint32_t>(bytes_.size() - start);
  // The length starts 2 bytes after the record's start. Example: a head with a 10-byte body gives
  // 16, written as 16, 0, 0, 0.
  for (int i = 0; i < 4; ++i) bytes_[start + 2 + i] = static_cast<char>(length >> (8 * i));
}
