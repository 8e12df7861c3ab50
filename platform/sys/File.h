#pragma once
#include <cstddef>
#include <string>

namespace sys {

// A stdio-shaped file opened through the path mapping. Modes "rb", "wb", "w+b" (and their
// text forms). A file opened for writing goes to a temporary file beside the target; fclose
// renames it over the target only when every write succeeded, so a failed save never
// destroys the old file.
class File;

File* fopen(const std::string& windowsPath, const char* mode);
size_t fread(void* buffer, size_t size, size_t count, File* file);
size_t fwrite(const void* buffer, size_t size, size_t count, File* file);
int fseek(File* file, long offset, int origin);
long ftell(File* file);
// 0 on success; non-zero when a write failed or the file could not be put in place (the old
// file is then left as it was).
int fclose(File* file);

// Copies a file; with failIfExists an existing target is left alone and false returned.
bool CopyFile(const std::string& fromWindowsPath, const std::string& toWindowsPath, bool failIfExists);

bool FileExists(const std::string& windowsPath);

}  // namespace sys
