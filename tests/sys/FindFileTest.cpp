/*
 * Checks folder listing through FindFirstFile, FindNextFile and FindClose with Windows patterns.
 * Scan collects each name, marking folders with a trailing slash, and closes the handle once
 * FindNextFile reports the end. The fixture fills c:\Tex with seven files of mixed case and one
 * folder.
 */
#include "platform/sys/FindFile.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sys/Paths.h"
#include "tests/support/TestDrives.h"

namespace {

std::vector<std::string> Scan(const std::string& pattern) {
  std::vector<std::string> names;
  sys::FindData data;
  sys::FindHandle* handle = sys::FindFirstFile(pattern, &data);
  // A null handle means nothing matched, and there is nothing to close.
  if (handle == nullptr) return names;
  do {
    names.push_back(data.fileName + (data.isDirectory ? "/" : ""));
  } while (sys::FindNextFile(handle, &data));
  sys::FindClose(handle);
  return names;
}

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetDrives();
    for (const char* name : {"b.BMP", "A.jpg", "c.gif", "Zeta", "a.bmp", "_x.png", "B.jpeg"}) {
      testing_support::WriteBytes(std::string("c:\\Tex\\") + name, "x");
    }
    testing_support::MakeFolder("c:\\Tex\\alpha");
  }
};

TEST_F(FindFileTest, YieldsDotsFirstThenNamesWithoutRegardToCase) {
  // The order ignores case: "_" comes before the letters, as it does when names are compared in
  // lower case, and a.bmp comes before A.jpg by the rest of the name.
  const std::vector<std::string> expected = {"./", "../", "_x.png", "a.bmp", "A.jpg", "alpha/", "b.BMP", "B.jpeg", "c.gif", "Zeta"};
  EXPECT_EQ(Scan("c:\\TEX\\*.*"), expected);
  ASSERT_TRUE(sys::SetCurrentDirectory("c:\\tex"));
  // A relative pattern and a drive-relative one both resolve against the current directory and
  // give the same list.
  EXPECT_EQ(Scan("*.*"), expected);
  EXPECT_EQ(Scan("c:*.*"), expected);
}

TEST_F(FindFileTest, PatternsMatchWithoutRegardToCase) {
  EXPECT_EQ(Scan("c:\\Tex\\*.bmp"), (std::vector<std::string>{"a.bmp", "b.BMP"}));
  // ? matches exactly one character and JP* matches both jpg and jpeg, whatever the case.
  EXPECT_EQ(Scan("c:\\Tex\\?.JP*"), (std::vector<std::string>{"A.jpg", "B.jpeg"}));
}

TEST_F(FindFileTest, MissingFolderOrNoMatchFindsNothing) {
  sys::FindData data;
  EXPECT_EQ(sys::FindFirstFile("c:\\NoSuchFolder\\*.*", &data), nullptr);
  EXPECT_EQ(sys::FindFirstFile("c:\\Tex\\*.tga", &data), nullptr);
  // FindNextFile and FindClose accept a null handle.
  EXPECT_FALSE(sys::FindNextFile(nullptr, &data));
  sys::FindClose(nullptr);
}

}  // namespace
