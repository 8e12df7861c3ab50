#pragma once
#include <string>

namespace sys {

// A folder scan in the manner of FindFirstFile/FindNextFile on "folder\*.*": "." and ".."
// first, then the entries sorted case-insensitively, so every machine numbers a folder the
// same way.
struct FindData {
  std::string fileName;
  bool isDirectory = false;
};

class FindHandle;

// nullptr when the folder does not exist (nothing found).
FindHandle* FindFirstFile(const std::string& windowsPattern, FindData* data);
bool FindNextFile(FindHandle* handle, FindData* data);
void FindClose(FindHandle* handle);

}  // namespace sys
