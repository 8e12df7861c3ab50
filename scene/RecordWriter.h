#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A growing buffer of little-endian bytes: records of the scene file, the compiled map and
// the robot description are written into it and then to disk in one piece.
class RecordWriter {
 public:
  void U16(uint16_t value);
  void U32(uint32_t value);
  void I32(int32_t value);
  void F32(float value);
  void Bytes(const void* data, size_t count);
  // The text and its NUL.
  void String(const char* text);

  // Writes a record head: u16 type and a u32 length of 0, filled in by EndRecord with the
  // length of everything written since, head included. Returns the record's start.
  size_t BeginRecord(uint16_t type);
  void EndRecord(size_t start);
  void PatchU32(size_t offset, uint32_t value);

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Data() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};
