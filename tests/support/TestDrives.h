#pragma once
#include <string>

namespace testing_support {

// Helpers for tests that work on files under the drives root ($PELLOQ_DRIVES, which ctest
// sets to a folder of the test's own). Paths are Windows paths mapped as the programs map them.

// Empties the drives root and creates drive c:. When PELLOQ_DRIVES is not set (a test program
// started by hand) it first points it at a fresh folder in the temporary directory, so a test
// never touches real data. Also resets the current directory to "c:\".
void ResetDrives();

// Creates a host folder for a Windows path, with every folder above it.
void MakeFolder(const std::string& windowsPath);

// Writes bytes to a file, creating its folders; reads a whole file ("" when missing).
void WriteBytes(const std::string& windowsPath, const std::string& bytes);
std::string ReadBytes(const std::string& windowsPath);

}  // namespace testing_support
