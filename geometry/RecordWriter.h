#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class Vector3;

// Appends the little-endian fields of a scene-file record to a growing byte string, so a
// record of any size fits. A record head (u16 type, u32 length) is written with BeginRecord
// and its length filled in by EndRecord, counting the six head bytes.
class RecordWriter {
 public:
  void U16(uint16_t value);
  void U32(uint32_t value);
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void F32(float value);
  void Vec3(const Vector3& v);
  // The text and its NUL.
  void CString(const char* text);

  // Writes the type and a length placeholder; returns the record's start for EndRecord.
  size_t BeginRecord(uint16_t type);
  void EndRecord(size_t start);

  const std::string& Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }

 private:
  void Put(const void* data, size_t size);

  std::string bytes_;
};
