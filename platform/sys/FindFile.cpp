/*
 * Reads the whole folder when FindFirstFile is called and keeps the matching entries in a
 * FindHandle, which FindNextFile walks by index. Names matching the wildcard pattern are sorted
 * case-insensitively, with "." and ".." placed before them when the pattern matches them.
 * FindFirstFile hands out the first entry itself, and returns nullptr when the folder cannot be
 * opened or nothing matches. The caller frees a handle with FindClose.
 */
#include "platform/sys/FindFile.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/sys/Paths.h"

namespace sys {

class FindHandle {
 public:
  std::vector<FindData> entries;
  // Index of the next entry to hand out; equal to the size once the list is used up.
  size_t next = 0;
};

namespace {

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Wildcard match without regard to case: '*' any run, '?' any one character.
bool Matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  // A star tries every suffix of the name, the empty one included: "*.txt" against "a.txt" fails
  // at "a.txt" and matches at ".txt".
  if (*pattern == '*') {
    for (const char* rest = name;; ++rest) {
      if (Matches(pattern + 1, rest)) return true;
      if (*rest == '\0') return false;
    }
  }
  // The pattern still has characters while the name is used up.
  if (*name == '\0') return false;
  return (*pattern == '?' || SameLetter(*pattern, *name)) && Matches(pattern + 1, name + 1);
}

// Splits "folder\pattern" into the folder (with its separator, so "\*.*" stays on the root)
// and the pattern; "*.*" means every name, also those without a dot.
void SplitPattern(const std::string& windowsPattern, std::string* folder, std::string* pattern) {
  size_t separator = windowsPattern.find_last_of("\\/");
  // "c:\maps\*.map" splits into "c:\maps\" and "*.map", "c:*.*" into "c:" and "*", and "*.map"
  // into "" and "*.map".
  size_t start = separator != std::string::npos ? separator + 1
                 : (windowsPattern.size() >= 2 && windowsPattern[1] == ':') ? 2
                                                                          : 0;
  *folder = windowsPattern.substr(0, start);
  *pattern = windowsPattern.substr(start);
  // A dot in the pattern is matched literally, so without this change "*.*" would skip "README".
  if (*pattern == "*.*") *pattern = "*";
}

bool CaseInsensitiveLess(const FindData& a, const FindData& b) {
  int order = ::strcasecmp(a.fileName.c_str(), b.fileName.c_str());
  // Names equal apart from case are ordered by their bytes, so "A" always comes before "a".
  return order != 0 ? order < 0 : a.fileName < b.fileName;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FindHandle* FindFirstFile(const std::string& windowsPattern, FindData* data) {
  std::string folder, pattern;
  SplitPattern(windowsPattern, &folder, &pattern);
  std::string host = HostPath(folder);
  DIR* dir = ::opendir(host.c_str());
  if (dir == nullptr) return nullptr;
  std::vector<FindData> found;
  // readdir also returns "." and ".."; they are skipped here and added ahead of the sorted names.
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && Matches(pattern.c_str(), name.c_str())) {
      found.push_back({name, IsDirectory(host + "/" + name)});
    }
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(), CaseInsensitiveLess);
  auto* handle = new FindHandle;
  for (const char* dots : {".", ".."}) {
    if (Matches(pattern.c_str(), dots)) handle->entries.push_back({dots, true});
  }
  handle->entries.insert(handle->entries.end(), found.begin(), found.end());
  // This moves the first entry into `data`; an empty list means nothing was found.
  if (!FindNextFile(handle, data)) {
    delete handle;
    return nullptr;
  }
  return handle;
}

bool FindNextFile(FindHandle* handle, FindData* data) {
  if (handle == nullptr || handle->next >= handle->entries.size()) return false;
  *data = handle->entries[handle->next++];
  return true;
}

void FindClose(FindHandle* handle) { delete handle; }

}  // namespace sys
