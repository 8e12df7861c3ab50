#pragma once
#include <string>

// Writes bytes to a file under the test's drives root, making its folders, and returns
// the Windows path.
std::string WriteDriveFile(const std::string& windowsPath, const std::string& bytes);

// A model file in c:\Pelloq\Dravik\models.
inline std::string WriteModelFile(const std::string& name, const std::string& bytes) {
  return WriteDriveFile("c:\\Pelloq\\Dravik\\models\\" + name, bytes);
}
