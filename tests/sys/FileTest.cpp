/*
 * Checks the platform file layer: fopen, FileExists and CopyFile take Windows paths in any letter
 * case and reach the host files, and saving is atomic. A file opened for writing leaves its target
 * untouched until fclose, a failed write keeps the old contents, and no temporary file is left in
 * the folder. Every test starts from an empty drives root through ResetDrives in SetUp.
 */
#include "platform/sys/File.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "platform/sys/Paths.h"
#include "tests/support/TestDrives.h"

namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetDrives(); }

  // The names in a host folder: a save must leave no temporary file behind.
  static std::vector<std::string> FolderEntries(const std::string& windowsPath) {
    std::vector<std::string> names;
    // directory_iterator skips . and .., and its order is unspecified, so every comparison below
    // is against a one-entry list.
    for (const auto& entry : std::filesystem::directory_iterator(sys::HostPath(windowsPath))) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  // fclose is called even after a short write so the handle is always released; success needs both
  // a full write and a zero from fclose.
  static bool Save(const std::string& path, const std::string& bytes) {
    sys::File* file = sys::fopen(path, "wb");
    if (file == nullptr) return false;
    bool written = sys::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return sys::fclose(file) == 0 && written;
  }
};

TEST_F(FileTest, WritesAndReadsThroughThePathMapping) {
  testing_support::MakeFolder("c:\\Pelloq\\Maps");
  // The folder is Pelloq\Maps on disk, yet an upper-case path reaches it, while the new file keeps
  // the case it was given, as the listing at the end shows.
  ASSERT_TRUE(Save("C:\\PELLOQ\\maps\\Level.map", "hello"));
  EXPECT_EQ(ReadBytes("c:\\Pelloq\\Maps\\Level.map"), "hello");
  EXPECT_TRUE(sys::FileExists("c:\\pelloq\\MAPS\\level.MAP"));
  // FileExists is false for a folder.
  EXPECT_FALSE(sys::FileExists("c:\\pelloq\\MAPS"));

  sys::File* file = sys::fopen("c:\\pelloq\\maps\\LEVEL.map", "rb");
  ASSERT_NE(file, nullptr);
  char buffer[8] = {};
  // Seeking to 1 and asking for 8 bytes returns the 4 left in the 5-byte file, leaving the
  // position at 5.
  EXPECT_EQ(sys::fseek(file, 1, SEEK_SET), 0);
  EXPECT_EQ(sys::fread(buffer, 1, sizeof buffer, file), 4u);
  EXPECT_EQ(std::string(buffer), "ello");
  EXPECT_EQ(sys::ftell(file), 5);
  EXPECT_EQ(sys::fclose(file), 0);
  EXPECT_EQ(FolderEntries("c:\\Pelloq\\Maps"), std::vector<std::string>{"Level.map"});
}

TEST_F(FileTest, ReadWriteModeReadsBackWhatItWrote) {
  // w+b creates the file and lets the same handle read back what it wrote before it is closed.
  sys::File* file = sys::fopen("c:\\rw.bin", "w+b");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(sys::fwrite("abcdef", 1, 6, file), 6u);
  EXPECT_EQ(sys::fseek(file, 2, SEEK_SET), 0);
  char buffer[3] = {};
  EXPECT_EQ(sys::fread(buffer, 1, 2, file), 2u);
  EXPECT_EQ(std::string(buffer), "cd");
  EXPECT_EQ(sys::fclose(file), 0);
  EXPECT_EQ(ReadBytes("c:\\rw.bin"), "abcdef");
}

TEST_F(FileTest, TargetChangesOnlyWhenTheFileIsClosed) {
  WriteBytes("c:\\scene.map", "old");
  sys::File* file = sys::fopen("c:\\scene.map", "wb");
  ASSERT_NE(file, nullptr);
  sys::fwrite("new contents", 1, 12, file);
  // While the handle is open, the old contents stay readable at the target path.
  EXPECT_EQ(ReadBytes("c:\\scene.map"), "old");
  EXPECT_EQ(sys::fclose(file), 0);
  EXPECT_EQ(ReadBytes("c:\\scene.map"), "new contents");
}

TEST_F(FileTest, FailingWriteLeavesTheOldFileWhole) {
  const std::string old(5000, 'o');
  WriteBytes("c:\\scene.map", old);
  // A file-size limit makes the host refuse the write part of the way through (even for root).
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored so that passing the limit makes the write fail with an error instead of
  // ending the process.
  auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // A 1000-byte limit lets the 3000-byte save begin and then fail part of the way.
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  bool saved_ok = Save("c:\\scene.map", std::string(3000, 'n'));
  // The limit and the handler are restored at once, before ReadBytes and the checks run.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(ReadBytes("c:\\scene.map"), old);
  // Only scene.map remains: the failed save left no temporary file behind.
  EXPECT_EQ(FolderEntries("c:\\"), std::vector<std::string>{"scene.map"});
}

TEST_F(FileTest, OpenFailures) {
  testing_support::MakeFolder("c:\\Folder");
  // Writing into a missing folder fails; fopen does not create folders.
  EXPECT_EQ(sys::fopen("c:\\NoSuchFolder\\x.map", "wb"), nullptr);
  EXPECT_EQ(sys::fopen("c:\\missing.map", "rb"), nullptr);
  // A folder cannot be opened as a file in either mode.
  EXPECT_EQ(sys::fopen("c:\\Folder", "rb"), nullptr);
  EXPECT_EQ(sys::fopen("c:\\Folder", "wb"), nullptr);
  // A null file gives EOF from fclose and 0 from fread.
  EXPECT_EQ(sys::fclose(nullptr), EOF);
  EXPECT_EQ(sys::fread(nullptr, 1, 1, nullptr), 0u);
}

TEST_F(FileTest, CopyFileRespectsFailIfExists) {
  WriteBytes("c:\\From\\a.bmp", "picture");
  testing_support::MakeFolder("c:\\To");
  // The source is found though its case differs; the third argument is fail-if-exists, and the
  // target does not exist yet.
  EXPECT_TRUE(sys::CopyFile("c:\\from\\A.BMP", "c:\\to\\a.bmp", true));
  EXPECT_EQ(ReadBytes("c:\\To\\a.bmp"), "picture");

  WriteBytes("c:\\From\\a.bmp", "changed");
  // With fail-if-exists set and the target present, the copy fails and the target keeps its old
  // bytes.
  EXPECT_FALSE(sys::CopyFile("c:\\From\\a.bmp", "c:\\To\\a.bmp", true));
  EXPECT_EQ(ReadBytes("c:\\To\\a.bmp"), "picture");
  EXPECT_TRUE(sys::CopyFile("c:\\From\\a.bmp", "c:\\To\\a.bmp", false));
  EXPECT_EQ(ReadBytes("c:\\To\\a.bmp"), "changed");

  // Neither a missing source nor a missing target folder produces a file, as the final listing
  // shows.
  EXPECT_FALSE(sys::CopyFile("c:\\From\\missing.bmp", "c:\\To\\b.bmp", false));
  EXPECT_FALSE(sys::CopyFile("c:\\From\\a.bmp", "c:\\NoFolder\\a.bmp", false));
  EXPECT_EQ(FolderEntries("c:\\To"), std::vector<std::string>{"a.bmp"});
}

}  // namespace
