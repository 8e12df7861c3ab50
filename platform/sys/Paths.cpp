/*
 * Parses Windows paths into a drive letter and components, resolved against a virtual current
 * directory held under a mutex. The parsed form is written back as "x:\a\b", or mapped onto the
 * host tree under DrivesRoot, where each component, the drive letter included, is matched against
 * existing entries regardless of case. WindowsPathOf goes the other way for a host path inside the
 * root. SetCurrentDirectory stores a new current directory only after the host confirms it is a
 * folder.
 */
#include "platform/sys/Paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace sys {
namespace {

std::mutex currentMutex;
// Starts at the root of c:.
std::string currentDirectory = "c:\\";

std::string CurrentDirectory() {
  std::lock_guard lock(currentMutex);
  return currentDirectory;
}

// A path taken apart: drive letter (lower case) and the components below the drive's root.
struct WindowsPath {
  char drive = 'c';
  std::vector<std::string> parts;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// ".." removes the previous component and does nothing at the root; "." and empty components are
// dropped, so doubled separators collapse: "a\\b\..\c" gives [a, c].
void AppendComponents(const std::string& text, size_t from, std::vector<std::string>* parts) {
  size_t i = from;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    std::string part = text.substr(i, end - i);
    if (part == "..") {
      if (!parts->empty()) parts->pop_back();
    } else if (!part.empty() && part != ".") {
      parts->push_back(part);
    }
    i = end + 1;
  }
}

// Parses an absolute path in the form FullPathName gives.
WindowsPath ParseAbsolute(const std::string& full) {
  WindowsPath path;
  // The input is FullPathName's form: the drive at index 0, and the separator at index 2 yields an
  // empty component that is dropped.
  path.drive = static_cast<char>(std::tolower(static_cast<unsigned char>(full[0])));
  AppendComponents(full, 2, &path.parts);
  return path;
}

WindowsPath Parse(const std::string& text) {
  WindowsPath current = ParseAbsolute(CurrentDirectory());
  // With current "c:\Pelloq": "x.map" gives c: [Pelloq, x.map], "d:x.map" gives d: [x.map], and
  // "\y" gives c: [y].
  bool hasDrive = text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
  size_t rest = hasDrive ? 2 : 0;
  WindowsPath path;
  path.drive = hasDrive ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[0]))) : current.drive;
  bool rooted = rest < text.size() && IsSeparator(text[rest]);
  // A relative name ("x.map", "c:x.map") continues from the current directory when it is on
  // the same drive, else from that drive's root.
  if (!rooted && path.drive == current.drive) path.parts = current.parts;
  AppendComponents(text, rest, &path.parts);
  return path;
}

std::string Format(const WindowsPath& path) {
  // The drive's root keeps its backslash ("c:\"); deeper paths have no trailing one.
  std::string out{path.drive, ':', '\\'};
  for (size_t i = 0; i < path.parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += path.parts[i];
  }
  return out;
}

// The entry of a host folder that matches a name regardless of case: the exact spelling when
// it exists, else the first case-insensitive match in byte order, else the name as given.
std::string MatchEntry(const std::string& folder, const std::string& name) {
  struct stat info;
  // lstat counts a symlink whose target is missing as an exact match.
  if (::lstat((folder + "/" + name).c_str(), &info) == 0) return name;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return name;
  std::string best;
  while (dirent* entry = ::readdir(dir)) {
    std::string candidate = entry->d_name;
    // With entries "Maps" and "maps" and the name "MAPS", the result is "Maps", the smaller in
    // byte order.
    if (::strcasecmp(candidate.c_str(), name.c_str()) == 0 && (best.empty() || candidate < best)) best = candidate;
  }
  ::closedir(dir);
  return best.empty() ? name : best;
}

}  // namespace

std::string DrivesRoot() {
  // Empty variables fall through to the next choice.
  if (const char* drives = std::getenv("PELLOQ_DRIVES"); drives != nullptr && *drives != '\0') return drives;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::string(data) + "/pelloq/drives";
  }
  const char* home = std::getenv("HOME");
  // Without HOME the path begins at "/.local".
  return std::string(home != nullptr ? home : "") + "/.local/share/pelloq/drives";
}

std::string FullPathName(const std::string& windowsPath) { return Format(Parse(windowsPath)); }

std::string HostPath(const std::string& windowsPath) {
  WindowsPath path = Parse(windowsPath);
  std::string host = DrivesRoot();
  host += "/" + MatchEntry(host, std::string(1, path.drive));
  for (const std::string& part : path.parts) host += "/" + MatchEntry(host, part);
  return host;
}

std::string WindowsPathOf(const std::string& hostPath) {
  std::error_code error;
  // Both paths are canonicalised so links and ".." resolve; a host path outside the root gives a
  // relative path starting with "..", which fails the drive check.
  std::filesystem::path root = std::filesystem::weakly_canonical(DrivesRoot(), error);
  std::filesystem::path host = std::filesystem::weakly_canonical(hostPath, error);
  std::filesystem::path relative = host.lexically_relative(root);
  auto part = relative.begin();
  // The error code is shared, so a failure in either canonicalisation returns "".
  if (error || relative.empty() || part == relative.end()) return "";
  const std::string drive = part->string();
  if (drive.size() != 1 || !std::isalpha(static_cast<unsigned char>(drive[0]))) return "";
  WindowsPath path{static_cast<char>(std::tolower(static_cast<unsigned char>(drive[0]))), {}};
  for (++part; part != relative.end(); ++part) {
    if (!part->empty()) path.parts.push_back(part->string());
  }
  return Format(path);
}

bool SetCurrentDirectory(const std::string& windowsPath) {
  std::string full = FullPathName(windowsPath);
  struct stat info;
  // The stored value is FullPathName's form, which ParseAbsolute relies on later.
  if (::stat(HostPath(full).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  std::lock_guard lock(currentMutex);
  currentDirectory = full;
  return true;
}

std::string GetCurrentDirectory() { return CurrentDirectory(); }

}  // namespace sys
