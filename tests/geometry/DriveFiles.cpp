/*
 * Writes bytes to the host file behind a Windows path, creating its folders, and returns that
 * Windows path.
 */
#include "tests/geometry/DriveFiles.h"

#include <filesystem>
#include <fstream>

#include "platform/sys/Paths.h"

std::string WriteDriveFile(const std::string& windowsPath, const std::string& bytes) {
  const std::filesystem::path host = sys::HostPath(windowsPath);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream(host, std::ios::binary) << bytes;
  return windowsPath;
}
