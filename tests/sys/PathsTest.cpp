#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/TestDrives.h"

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetDrives();
    // Read after ResetDrives so it reflects the PELLOQ_DRIVES that call may have just set.
    root_ = sys::DrivesRoot();
    testing_support::MakeFolder("c:\\Pelloq\\Dravik\\Textures");
    testing_support::MakeFolder("d:\\Data");
    ASSERT_TRUE(sys::SetCurrentDirectory("c:\\Pelloq"));
  }
  void TearDown() override { sys::SetCurrentDirectory("c:\\"); }

  std::string root_;
};

TEST_F(PathsTest, MapsWindowsPathsOntoTheDrivesRoot) {
  struct Case {
    const char* windows;
    const char* host;  // below the drives root
  };
  // Existing folders take their case on disk, whatever the path's case; doubled or forward
  // separators collapse; a leading backslash means the root of the current drive; relative and
  // drive-relative names resolve against c:\Pelloq; .. never climbs above a drive's root, so three
  // steps up from c:\Pelloq reach c:\Other; and parts that do not exist keep the case they were
  // given.
  const Case cases[] = {
      {"c:\\Pelloq\\Dravik\\textures\\a.bmp", "/c/Pelloq/Dravik/Textures/a.bmp"},
      {"C:\\PELLOQ\\dravik", "/c/Pelloq/Dravik"},
      {"c:\\\\Pelloq\\\\Dravik\\\\TEXTURES", "/c/Pelloq/Dravik/Textures"},
      {"c:/pelloq/dravik", "/c/Pelloq/Dravik"},
      {"\\Pelloq\\Dravik", "/c/Pelloq/Dravik"},
      {"\\\\pelloq", "/c/Pelloq"},
      {"Dravik\\Textures\\x.jpg", "/c/Pelloq/Dravik/Textures/x.jpg"},
      {"c:dravik", "/c/Pelloq/Dravik"},
      {".\\Dravik\\.\\textures\\..", "/c/Pelloq/Dravik"},
      {"..\\..\\..\\Other", "/c/Other"},
      {"", "/c/Pelloq"},
      {"c:\\", "/c"},
      {"D:\\DATA\\New.Map", "/d/Data/New.Map"},
      {"d:file.txt", "/d/file.txt"},
      {"c:\\Missing\\Name.TXT", "/c/Missing/Name.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::HostPath(c.windows), root_ + c.host) << c.windows;
}

TEST_F(PathsTest, FullPathNameResolvesAgainstTheCurrentDirectory) {
  struct Case {
    const char* windows;
    const char* full;
  };
  const Case cases[] = {
      {"x.map", "c:\\Pelloq\\x.map"},
      {"C:\\A\\\\B\\", "c:\\A\\B"},
      {"\\A", "c:\\A"},
      {"..", "c:\\"},
      {"e:y", "e:\\y"},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::FullPathName(c.windows), c.full) << c.windows;
}

TEST_F(PathsTest, CurrentDirectoryIsVirtualAndOnlyMovesToExistingFolders) {
  // Recorded to show at the end that the virtual current directory never moves the process's own
  // working directory.
  std::string processDirectory = std::filesystem::current_path();
  EXPECT_EQ(sys::GetCurrentDirectory(), "c:\\Pelloq");
  // The trailing backslash is dropped and the given case kept, while HostPath below still finds
  // the folder's case on disk.
  EXPECT_TRUE(sys::SetCurrentDirectory("Dravik\\textures\\"));
  EXPECT_EQ(sys::GetCurrentDirectory(), "c:\\Pelloq\\Dravik\\textures");
  EXPECT_EQ(sys::HostPath("LMTextures.tex"), root_ + "/c/Pelloq/Dravik/Textures/LMTextures.tex");
  // A missing folder is refused and the current directory stays where it was.
  EXPECT_FALSE(sys::SetCurrentDirectory("c:\\NoSuchFolder"));
  EXPECT_EQ(sys::GetCurrentDirectory(), "c:\\Pelloq\\Dravik\\textures");
  EXPECT_TRUE(sys::SetCurrentDirectory("d:\\data"));
  // After the move to d:\data, a root-relative path resolves on drive d.
  EXPECT_EQ(sys::HostPath("\\x"), root_ + "/d/x");
  EXPECT_EQ(std::filesystem::current_path(), processDirectory);
}

TEST_F(PathsTest, HostPathsInsideTheDrivesRootGetTheirWindowsForm) {
  struct Case {
    std::string host;
    const char* windows;
  };
  // Only paths inside a drive folder of the root map back: the root itself, a two-letter folder, a
  // path that leaves the root with .., and a path outside it all give an empty string. Trailing
  // slashes go, .. is resolved, and a drive folder alone becomes its root with a backslash.
  const Case cases[] = {
      {root_ + "/c/Pelloq/Dravik/Textures/a.bmp", "c:\\Pelloq\\Dravik\\Textures\\a.bmp"},
      {root_ + "/d/Data/", "d:\\Data"},
      {root_ + "/c", "c:\\"},
      {root_ + "/c/Pelloq/../x.map", "c:\\x.map"},
      {root_, ""},
      {root_ + "/cc/x", ""},
      {root_ + "/../elsewhere/c/x", ""},
      {"/tmp/x.map", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::WindowsPathOf(c.host), c.windows) << c.host;
}

TEST(DrivesRootTest, FallsBackFromPelloqDrivesToXdgDataHomeToHome) {
  // The two variables are saved so they can be restored at the end; HOME is only read.
  const char* savedDrives = std::getenv("PELLOQ_DRIVES");
  std::string drives = savedDrives ? savedDrives : "";
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  std::string xdg = savedXdg ? savedXdg : "";
  const char* home = std::getenv("HOME");

  setenv("PELLOQ_DRIVES", "/somewhere/drives", 1);
  EXPECT_EQ(sys::DrivesRoot(), "/somewhere/drives");
  unsetenv("PELLOQ_DRIVES");
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(sys::DrivesRoot(), "/data/pelloq/drives");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(sys::DrivesRoot(), std::string(home ? home : "") + "/.local/share/pelloq/drives");

  // Only variables that were set before are restored; ones that were unset stay unset, as the test
  // left them.
  if (savedDrives) setenv("PELLOQ_DRIVES", drives.c_str(), 1);
  if (savedXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
}

}  // namespace
