#include "platform/sys/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/sys/Paths.h"

namespace sys {

class File {
 public:
  std::FILE* stream = nullptr;
  // Set for a file opened for writing: the target and the temporary file the writes go to.
  std::string target;
  std::string temporary;
  bool failed = false;
};

namespace {

std::atomic<unsigned> temporaryCounter{0};

std::string FolderOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? "." : hostPath.substr(0, slash);
}

std::string NameOf(const std::string& hostPath) { return hostPath.substr(hostPath.rfind('/') + 1); }

// Creates a new temporary file beside `target` and returns its descriptor (-1 on failure).
// The file gets the target's permissions when the target exists.
int CreateTemporary(const std::string& target, std::string* temporary) {
  const std::string stem = FolderOf(target) + "/." + NameOf(target) + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = stem + std::to_string(temporaryCounter.fetch_add(1)) + ".tmp";
    int fd = ::open(temporary->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    struct stat info;
    if (fd >= 0 && ::stat(target.c_str(), &info) == 0) ::fchmod(fd, info.st_mode & 07777);
    return fd;
  }
  return -1;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The mode without the text flag, which the host does not know.
std::string HostMode(const char* mode) {
  std::string out;
  for (const char* c = mode; *c != '\0'; ++c) {
    if (*c != 't') out += *c;
  }
  return out;
}

File* OpenForWriting(const std::string& target, const std::string& mode) {
  std::string temporary;
  int fd = CreateTemporary(target, &temporary);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, mode.c_str());
  if (stream == nullptr) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return nullptr;
  }
  return new File{stream, target, temporary, false};
}

// Finishes a write: puts the temporary file in place when everything succeeded, else removes it.
bool CommitTemporary(const std::string& temporary, const std::string& target, bool ok, bool failIfExists) {
  if (ok && failIfExists) {
    // link() refuses an existing target, so a copy never replaces one that appeared meanwhile.
    ok = ::link(temporary.c_str(), target.c_str()) == 0;
  } else if (ok) {
    ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (ok) return true;
  }
  ::unlink(temporary.c_str());
  return ok;
}

}  // namespace

File* fopen(const std::string& windowsPath, const char* mode) {
  if (mode == nullptr || *mode == '\0') return nullptr;
  std::string host = HostPath(windowsPath);
  std::string hostMode = HostMode(mode);
  if (IsDirectory(host)) return nullptr;
  if (hostMode[0] == 'w') return OpenForWriting(host, hostMode);
  std::FILE* stream = std::fopen(host.c_str(), hostMode.c_str());
  return stream == nullptr ? nullptr : new File{stream, "", "", false};
}

size_t fread(void* buffer, size_t size, size_t count, File* file) {
  if (file == nullptr) return 0;
  return std::fread(buffer, size, count, file->stream);
}

size_t fwrite(const void* buffer, size_t size, size_t count, File* file) {
  if (file == nullptr) return 0;
  size_t written = std::fwrite(buffer, size, count, file->stream);
  if (written < count) file->failed = true;
  return written;
}

int fseek(File* file, long offset, int origin) {
  if (file == nullptr) return -1;
  return std::fseek(file->stream, offset, origin);
}

long ftell(File* file) {
  if (file == nullptr) return -1;
  return std::ftell(file->stream);
}

int fclose(File* file) {
  if (file == nullptr) return EOF;
  bool ok = !file->failed && std::fflush(file->stream) == 0 && !std::ferror(file->stream);
  // A save reaches the disk before it replaces the old file, so a crash or power loss leaves
  // one of the two whole.
  if (ok && !file->temporary.empty()) ok = ::fsync(::fileno(file->stream)) == 0;
  ok = std::fclose(file->stream) == 0 && ok;
  if (!file->temporary.empty()) ok = CommitTemporary(file->temporary, file->target, ok, false);
  delete file;
  return ok ? 0 : EOF;
}

bool CopyFile(const std::string& fromWindowsPath, const std::string& toWindowsPath, bool failIfExists) {
  std::string from = HostPath(fromWindowsPath);
  std::string to = HostPath(toWindowsPath);
  if (IsDirectory(from) || (failIfExists && ::access(to.c_str(), F_OK) == 0)) return false;
  std::FILE* source = std::fopen(from.c_str(), "rb");
  if (source == nullptr) return false;
  std::string temporary;
  int fd = CreateTemporary(to, &temporary);
  bool ok = fd >= 0;
  char buffer[65536];
  while (ok) {
    size_t got = std::fread(buffer, 1, sizeof buffer, source);
    if (got == 0) break;
    ok = ::write(fd, buffer, got) == static_cast<ssize_t>(got);
  }
  ok = ok && !std::ferror(source);
  std::fclose(source);
  if (fd < 0) return false;
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return CommitTemporary(temporary, to, ok, failIfExists);
}

bool FileExists(const std::string& windowsPath) {
  struct stat info;
  return ::stat(HostPath(windowsPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace sys
