/*
 * Prepares a throwaway drives root and reads and writes files through the programs'
 * Windows-to-host path mapping. ResetDrives should run before the other helpers, as each test's
 * SetUp does, because it empties the root and recreates drive c:.
 */
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sys/Paths.h"

namespace testing_support {

void ResetDrives() {
  const char* drives = std::getenv("PELLOQ_DRIVES");
  if (drives == nullptr || *drives == '\0') {
    // Run outside ctest: a drives root of this process's own, never the user's.
    std::string own = std::filesystem::temp_directory_path() / ("pelloq-test-drives-" + std::to_string(::getpid()));
    setenv("PELLOQ_DRIVES", own.c_str(), 1);
    drives = std::getenv("PELLOQ_DRIVES");
  }
  // Removing first means no file from an earlier test survives; only drive c: is recreated, so any
  // other drive exists only once a test makes it.
  std::filesystem::remove_all(drives);
  std::filesystem::create_directories(std::filesystem::path(drives) / "c");
  sys::SetCurrentDirectory("c:\\");
}

void MakeFolder(const std::string& windowsPath) { std::filesystem::create_directories(sys::HostPath(windowsPath)); }

void WriteBytes(const std::string& windowsPath, const std::string& bytes) {
  std::filesystem::path host = sys::HostPath(windowsPath);
  std::filesystem::create_directories(host.parent_path());
  // The temporary stream is flushed and closed at the end of this statement.
  std::ofstream(host, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& windowsPath) {
  // A missing file leaves the stream failed, so nothing is copied and the result is an empty
  // string.
  std::ifstream in(sys::HostPath(windowsPath), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace testing_support
