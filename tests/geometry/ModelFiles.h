#pragma once
#include <string>

#include "tests/support/TestDrives.h"

// Writes a model file into c:\Pelloq\Dravik\models under the test's drives root and returns
// its Windows path.
inline std::string WriteModelFile(const std::string& name, const std::string& bytes) {
  const std::string path = "c:\\Pelloq\\Dravik\\models\\" + name;
  testing_support::WriteBytes(path, bytes);
  return path;
}
