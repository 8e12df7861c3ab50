#pragma once
#include <cstdint>
#include <vector>

namespace sys {
class File;
}

// Whole-file reads for the readers that take a file in one piece and then check every
// field against the bytes they got.
class FileBytes {
 public:
  // The rest of an open file.
  static std::vector<uint8_t> ReadAll(sys::File* file);
};
