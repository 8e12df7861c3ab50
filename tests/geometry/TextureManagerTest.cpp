/*
 * Checks the texture table of TextureManager without a device. It covers scanning the textures
 * folder, adding and copying files, the file-choice path with its limits, and writing and reading
 * the texture section. Slot 0 is reserved, so a fresh table counts 1. A section is a u16 id 5 and
 * a u32 length that includes the 6-byte head, then a u32 slot count and entries of a u32 id, a
 * NUL-ended name and a NUL-ended path. ReadSection replaces the table with the section's entries,
 * then scans the folder for anything more.
 */
#include "geometry/TextureManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/TextTokenizer.h"
#include "platform/sys/Paths.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MessageBoxRecorder;

// An empty textures folder under the test's drives root.
fs::path FreshTexturesFolder() {
  // Unlike the device tests' helper, this does not change the current directory;
  // FreshStartWithEmptyFolder checks that ScanFolder does.
  const fs::path folder = sys::HostPath("c:\\Pelloq\\Dravik\\textures");
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The tests here look only at names, paths and counts, so any content will do.
void Touch(const fs::path& file) { std::ofstream(file) << "not really an image"; }

// An image file in c:\Incoming, outside the textures folder.
void TouchIncoming(const char* name) {
  const fs::path other = sys::HostPath("c:\\Incoming");
  fs::create_directories(other);
  Touch(other / name);
}

std::string Hex(const char* bytes, size_t size) {
  std::string out;
  char buffer[4];
  for (size_t i = 0; i < size; ++i) {
    // Four bytes hold two uppercase hex digits, the space and the NUL.
    std::snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned char>(bytes[i]));
    out += buffer;
  }
  return out;
}

TEST(TextureManagerTest, FreshStartWithEmptyFolder) {
  FreshTexturesFolder();
  TextureManager manager;
  // Constructing a manager registers it as theTextureManager and as the TextureSource.
  EXPECT_EQ(&manager, theTextureManager);
  EXPECT_EQ(&manager, TextureSource::Get());
  manager.ScanFolder();
  // An empty folder leaves only the reserved slot 0, so the count is 1 and no texture is selected.
  EXPECT_EQ(1, manager.GetTextureCount());
  EXPECT_TRUE(manager.GetRows().empty());
  EXPECT_EQ(nullptr, manager.GetTexture(1));
  EXPECT_EQ(0, manager.GetSelected());
  EXPECT_EQ("c:\\Pelloq\\Dravik\\textures", sys::GetCurrentDirectory());
}

TEST(TextureManagerTest, ScanTakesBmpJpgGifInFolderOrder) {
  const fs::path folder = FreshTexturesFolder();
  for (const char* name : {"c.png", "A.BMP", "d.jpeg", "b.Jpg", "noext", ".bmp", "e.GIF", "f.bmp.txt"}) {
    Touch(folder / name);
  }
  fs::create_directories(folder / "sub.bmp");  // a folder with an image's name counts too
  TextureManager manager;
  manager.ScanFolder();
  // Only .bmp, .jpg and .gif are taken, in any letter case. Among the files that are skipped are
  // .jpeg, .png, a name without an extension, "f.bmp.txt" and a name that is only ".bmp". Slots
  // follow the rows, so b.Jpg is slot 2 and the count is 5.
  EXPECT_EQ((std::vector<std::string>{"A.BMP", "b.Jpg", "e.GIF", "sub.bmp"}), manager.GetRows());
  EXPECT_EQ(5, manager.GetTextureCount());
  EXPECT_STREQ("c:\\Pelloq\\Dravik\\textures\\b.Jpg", manager.GetSlot(2).path);
  // Lookup uses the file-name part of a path and ignores its folder.
  EXPECT_EQ(2, manager.FindByName("x:\\elsewhere\\b.Jpg"));
  EXPECT_EQ(-1, manager.FindByName("B.JPG"));  // names compare case-sensitively

  // A second scan adds only what is new.
  Touch(folder / "a0.jpg");
  manager.ScanFolder();
  EXPECT_EQ(6, manager.GetTextureCount());
  EXPECT_EQ("a0.jpg", manager.GetRows().back());
}

TEST(TextureManagerTest, ScanStopsAtTheLastTextureSlot) {
  const fs::path folder = FreshTexturesFolder();
  for (int i = 0; i < 120; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "img%03d.bmp", i);
    Touch(folder / name);
  }
  TextureManager manager;
  manager.ScanFolder();
  // The count reaches kTextureSlots as slot 0 plus 99 images. img099 and later are left out, and
  // AddTexture returns 0 once the table is full.
  EXPECT_EQ(TextureManager::kTextureSlots, manager.GetTextureCount());
  EXPECT_EQ(99u, manager.GetRows().size());
  EXPECT_STREQ("img098.bmp", manager.GetSlot(99).name);
  EXPECT_STREQ("", manager.GetSlot(100).name);  // the first light-map slot stays untouched
  EXPECT_EQ(0, manager.AddTexture("c:\\other\\new.bmp"));
}

TEST(TextureManagerTest, AddTextureCopiesIntoTheFolderOnce) {
  const fs::path folder = FreshTexturesFolder();
  TouchIncoming("wall.bmp");
  TextureManager manager;
  manager.ScanFolder();

  // A file from outside is copied into the textures folder, and its slot records the copy's path.
  EXPECT_EQ(1, manager.AddTexture("c:\\Incoming\\wall.bmp"));
  EXPECT_TRUE(fs::exists(folder / "wall.bmp"));
  EXPECT_STREQ("wall.bmp", manager.GetSlot(1).name);
  EXPECT_STREQ("c:\\Pelloq\\Dravik\\textures\\wall.bmp", manager.GetSlot(1).path);
  // The doubled backslashes of a model's texture name still name the same file.
  EXPECT_EQ(1, manager.AddTexture("c:\\\\Somewhere\\\\wall.bmp"));
  // A bare file name also finds the slot by name, without copying again.
  EXPECT_EQ(1, manager.AddTexture("wall.bmp"));

  // A path in the textures folder is taken as it is.
  Touch(folder / "floor.jpg");
  // The folder part is matched without regard to letter case, and the path is stored exactly as
  // given.
  EXPECT_EQ(2, manager.AddTexture("C:\\PELLOQ\\Dravik\\Textures\\floor.jpg"));
  EXPECT_STREQ("C:\\PELLOQ\\Dravik\\Textures\\floor.jpg", manager.GetSlot(2).path);

  // A 204-character name is refused with 0, and neither the count nor the rows change.
  EXPECT_EQ(0, manager.AddTexture(("c:\\x\\" + std::string(200, 'n') + ".bmp").c_str()));
  EXPECT_EQ(3, manager.GetTextureCount());
  EXPECT_EQ((std::vector<std::string>{"wall.bmp", "floor.jpg"}), manager.GetRows());
}

TEST(TextureManagerTest, DialogRefusesKnownNamesAndStopsAt99) {
  const fs::path folder = FreshTexturesFolder();
  TouchIncoming("a.bmp");
  TextureManager manager;
  MessageBoxRecorder boxes;
  manager.LoadChosenFile("c:\\Incoming\\a.bmp");
  EXPECT_EQ(2, manager.GetTextureCount());
  EXPECT_TRUE(fs::exists(folder / "a.bmp"));
  // The same file name from another folder is refused with a message, even though the path
  // differs.
  manager.LoadChosenFile("c:\\Elsewhere\\a.bmp");
  EXPECT_EQ(std::vector<std::string>{"This file is already loaded"}, boxes.texts());

  boxes.clear();
  for (int i = 2; i < 99; ++i) manager.AddTexture(("c:\\Pelloq\\Dravik\\textures\\t" + std::to_string(i) + ".bmp").c_str());
  // 99 is slot 0 plus 98 textures. The file choice stops here, one slot earlier than ScanFolder
  // does.
  EXPECT_EQ(99, manager.GetTextureCount());
  manager.LoadChosenFile("c:\\Incoming\\b.bmp");
  EXPECT_EQ(std::vector<std::string>{"Max textures reached"}, boxes.texts());
  EXPECT_EQ(99, manager.GetTextureCount());
}

// --------------------------------------------------------------------------------------
// Texture section

TEST(TextureManagerTest, EmptySectionIsTenGoldenBytes) {
  TextureManager manager;
  std::vector<char> buffer(TextureManager::kMaxSectionSize);
  char* cursor = buffer.data();
  int size = 0;
  manager.WriteSection(&cursor, &size);
  EXPECT_EQ(10, size);
  // Id 5, length 10, count 1 and no entries.
  EXPECT_EQ("05 00 0A 00 00 00 01 00 00 00 ", Hex(buffer.data(), 10));
}

TEST(TextureManagerTest, SectionRoundTripKeepsIdsAndAddsTheFolderAfter) {
  const fs::path folder = FreshTexturesFolder();
  TextureManager writer;
  writer.AddTexture("c:\\Pelloq\\Dravik\\textures\\wall.bmp");
  writer.AddTexture("c:\\Pelloq\\Dravik\\textures\\floor.jpg");
  std::vector<char> buffer(TextureManager::kMaxSectionSize);
  char* cursor = buffer.data();
  int size = 0;
  writer.WriteSection(&cursor, &size);
  // Each entry is a 4-byte id plus the name and path with their NULs. wall.bmp takes 9 + 35 bytes
  // and floor.jpg takes 10 + 36, so the total is 10 + 48 + 50 = 108.
  const int expected = 10 + (4 + 9 + 35) + (4 + 10 + 36);
  ASSERT_EQ(expected, size);
  EXPECT_EQ("05 00 ", Hex(buffer.data(), 2));
  EXPECT_EQ(Hex("\x6C\x00\x00\x00\x03\x00\x00\x00", 8), Hex(buffer.data() + 2, 8));  // length 108, count 3

  // The reader's table knows the two names in the other order and the folder holds more.
  Touch(folder / "zebra.bmp");
  Touch(folder / "floor.jpg");
  TextureManager reader;
  // These slots differ from the section's. x, y and z have no files, so after the read only
  // wall.bmp and floor.jpg from the section remain, and the scan adds zebra.bmp.
  reader.AddTexture("c:\\Pelloq\\Dravik\\textures\\floor.jpg");
  reader.AddTexture("c:\\Pelloq\\Dravik\\textures\\x.bmp");
  reader.AddTexture("c:\\Pelloq\\Dravik\\textures\\y.bmp");
  reader.AddTexture("c:\\Pelloq\\Dravik\\textures\\z.bmp");
  char* in = buffer.data() + 6;
  int consumed = 0;
  reader.ReadSection(&in, &consumed, buffer.data() + size);
  // Consumed counts from after the head, so it is 108 − 6 = 102.
  EXPECT_EQ(size - 6, consumed);
  EXPECT_EQ(buffer.data() + size, in);
  EXPECT_STREQ("wall.bmp", reader.GetSlot(1).name);
  EXPECT_STREQ("c:\\Pelloq\\Dravik\\textures\\floor.jpg", reader.GetSlot(2).path);
  EXPECT_STREQ("zebra.bmp", reader.GetSlot(3).name);  // from the scan after the section
  EXPECT_EQ(4, reader.GetTextureCount());
  EXPECT_STREQ("", reader.GetSlot(4).name);
  EXPECT_EQ((std::vector<std::string>{"wall.bmp", "floor.jpg", "zebra.bmp"}), reader.GetRows());
}

// Only the body is written, with no id or length, because these tests call ReadSection directly.
// Ids start at 1 and each path is "c:\p\" followed by the name.
std::string SectionBody(uint32_t count, const std::vector<std::string>& names) {
  std::string body;
  const auto u32 = [&body](uint32_t v) {
    for (int i = 0; i < 4; ++i) body += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  u32(count);
  for (size_t i = 0; i < names.size(); ++i) {
    u32(static_cast<uint32_t>(i + 1));
    body += names[i] + '\0' + "c:\\p\\" + names[i] + '\0';
  }
  return body;
}

TEST(TextureManagerTest, DamagedSectionsStayInsideTheirBytes) {
  const struct {
    std::string body;
    int textureCount;
  } cases[] = {
      {SectionBody(0, {}), 1},                                      // count 0 counts as 1
      {SectionBody(3, {"a.bmp", "b.bmp"}).substr(0, 30), 2},        // cut inside the second entry
      {SectionBody(0xFFFFFFFF, {"a.bmp", "b.bmp"}), 3},             // count far beyond the entries
      {std::string("\x02\x00", 2), 1},                              // not even a count
  };
  for (const auto& c : cases) {
    FreshTexturesFolder();
    TextureManager manager;
    for (int i = 0; i < 5; ++i) manager.AddTexture(("c:\\Pelloq\\Dravik\\textures\\" + std::to_string(i)).c_str());
    std::vector<char> bytes(c.body.begin(), c.body.end());
    char* cursor = bytes.data();
    int consumed = 0;
    // The five textures added beforehand are replaced, so the count comes only from the body.
    manager.ReadSection(&cursor, &consumed, bytes.data() + bytes.size());
    EXPECT_EQ(c.textureCount, manager.GetTextureCount());
    EXPECT_LE(cursor, bytes.data() + bytes.size());
    EXPECT_EQ(cursor - bytes.data(), consumed);
    EXPECT_STREQ("", manager.GetSlot(c.textureCount).name);
  }
}

TEST(TextureManagerTest, OverlongSectionEntryKeepsItsIdEmpty) {
  FreshTexturesFolder();
  TextureManager manager;
  manager.AddTexture("c:\\Pelloq\\Dravik\\textures\\old.bmp");
  std::string body = SectionBody(4, {std::string(250, 'n'), "b.bmp", "c.bmp"});
  // The path of c.bmp grows past its field.
  body.insert(body.size() - 1, std::string(300, 'p'));
  std::vector<char> bytes(body.begin(), body.end());
  char* cursor = bytes.data();
  int consumed = 0;
  manager.ReadSection(&cursor, &consumed, bytes.data() + bytes.size());
  EXPECT_EQ(bytes.data() + bytes.size(), cursor);
  EXPECT_EQ(static_cast<int>(bytes.size()), consumed);
  // The count 4 from the body is kept, even though slots 1 and 3 end up blank in both name and
  // path.
  ASSERT_EQ(4, manager.GetTextureCount());
  EXPECT_STREQ("", manager.GetSlot(1).name);
  EXPECT_STREQ("b.bmp", manager.GetSlot(2).name);
  EXPECT_STREQ("c:\\p\\b.bmp", manager.GetSlot(2).path);
  EXPECT_STREQ("", manager.GetSlot(3).name);
  EXPECT_STREQ("", manager.GetSlot(3).path);
  // Blank slots still appear as empty rows.
  EXPECT_EQ((std::vector<std::string>{"", "b.bmp", ""}), manager.GetRows());
}

TEST(TextureManagerTest, TokenizerHasNoKeywords) {
  std::string text = "Geometry 1.5 -2.5, x";
  char* cursor = text.data();
  char token[TextTokenizer::kTokenBufferSize];
  int type;
  // "Geometry" gets the same type, 5, as the plain name x, so it is not read as a keyword.
  const int expected[] = {5, 1, 0, 2, 5, 11};
  for (int kind : expected) {
    EXPECT_TRUE(TextureManager::NextToken(&cursor, token, &type));
    EXPECT_EQ(kind, type);
  }
}

}  // namespace
