/*
 * Runs the texture manager against a real device. It covers the 100-map light-map limit, keeping
 * and releasing maps, saving and loading LMTextures.tex, malformed or missing files, a failed
 * save, and scanning images into textures. Before each test the fixture empties the textures
 * folder and makes it the current directory, then gives the manager the device. A light-map file
 * is a u16 count followed by records of a u16 index, a 16 × 16 size as two u16 values and 256
 * little-endian 32-bit texels, 1030 bytes each. MessageBoxRecorder collects the message boxes the
 * manager shows, so the tests can check which errors were reported.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "geometry/TextureManager.h"
#include "platform/gfx/Texture.h"
#include "platform/sys/Paths.h"
#include "tests/geometry/GeometryDevice.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestDrives.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MessageBoxRecorder;

// The drive path of the file that SaveLightmaps writes and LoadLightmaps reads. Tests write their
// own bytes here through WriteBytes.
const char kSaved[] = "c:\\Pelloq\\Dravik\\textures\\LMTextures.tex";

fs::path FreshTexturesFolder() {
  // Removing the folder first means no light-map file or image from another test is still present.
  const fs::path folder = sys::HostPath("c:\\Pelloq\\Dravik\\textures");
  fs::remove_all(folder);
  fs::create_directories(folder);
  sys::SetCurrentDirectory("c:\\Pelloq\\Dravik\\textures");
  return folder;
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The low bits, map × 1000 + texel, differ for every map below 100 and texel below 256. Example:
// map 7, texel 17 → 0xFF000000 | 7017, with opaque alpha.
uint32_t Texel(int map, int i) { return 0xFF000000u | static_cast<uint32_t>(map * 1000 + i); }

// Light map i's texels count up from i * 1000.
void FillLightmap(TextureManager& manager, int index) {
  gfx::Texture* texture = nullptr;
  int width = 0, height = 0;
  ASSERT_TRUE(manager.GetLightmap(index, &texture, &width, &height));
  ASSERT_EQ(16, width);
  ASSERT_EQ(16, height);
  gfx::LockedRect locked;
  ASSERT_EQ(gfx::OK, texture->LockRect(0, &locked, nullptr, 0));
  for (int row = 0; row < 16; ++row) {
    // Rows are addressed through Pitch, because a locked row may be longer than 16 texels.
    uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch);
    for (int column = 0; column < 16; ++column) out[column] = Texel(index, row * 16 + column);
  }
  texture->UnlockRect(0);
}

uint32_t LightmapTexel(TextureManager& manager, int index, int i) {
  gfx::Texture* texture = manager.GetLightmapTexture(index);
  gfx::LockedRect locked;
  EXPECT_EQ(gfx::OK, texture->LockRect(0, &locked, nullptr, 0));
  const uint32_t value =
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + (i / 16) * locked.Pitch)[i % 16];
  texture->UnlockRect(0);
  return value;
}

// The bytes of a light-map file of `count` records as SaveLightmaps writes them.
std::string LightmapFile(int count, int records) {
  std::string bytes;
  const auto u16 = [&bytes](unsigned v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>(v >> 8);
  };
  u16(count);
  for (int i = 0; i < records; ++i) {
    u16(i);
    u16(16);
    u16(16);
    for (int t = 0; t < 256; ++t) {
      const uint32_t texel = Texel(i, t);
      for (int b = 0; b < 4; ++b) bytes += static_cast<char>((texel >> (8 * b)) & 0xFF);
    }
  }
  return bytes;
}

class TextureManagerDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, device.get());
    folder = FreshTexturesFolder();
    manager.SetDevice(device.get());
  }
  GeometryDevice device;
  fs::path folder;
  TextureManager manager;
  MessageBoxRecorder boxes;
};

TEST_F(TextureManagerDeviceTest, AtMostHundredLightmaps) {
  // Indices run from 0 to 99. The hundred-and-first call returns −1 and shows no message box.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(i, manager.CreateLightmap());
  EXPECT_EQ(-1, manager.CreateLightmap());
  EXPECT_TRUE(boxes.texts().empty());
  gfx::Texture* texture;
  int width, height;
  EXPECT_FALSE(manager.GetLightmap(100, &texture, &width, &height));
  EXPECT_FALSE(manager.GetLightmap(-1, &texture, &width, &height));
  EXPECT_EQ(nullptr, manager.GetLightmapTexture(100));
  manager.ReleaseLightmaps();
  EXPECT_EQ(0, manager.GetLightmapCount());
  EXPECT_EQ(nullptr, manager.GetLightmapTexture(0));
}

// Kept light maps survive ReleaseUnkeptLightmaps alone; a full release or a load drops the
// mark with them, so no later release leaves indices without maps.
TEST_F(TextureManagerDeviceTest, KeptLightmapsStayUntilEveryMapIsReleased) {
  // Three kept maps plus one new one. ReleaseUnkeptLightmaps drops only the fourth, keeps map 2's
  // texture object and gives index 3 to the next map.
  for (int i = 0; i < 3; ++i) manager.CreateLightmap();
  manager.KeepLightmaps();
  gfx::Texture* kept = manager.GetLightmapTexture(2);
  manager.CreateLightmap();
  manager.ReleaseUnkeptLightmaps();
  EXPECT_EQ(3, manager.GetLightmapCount());
  EXPECT_EQ(kept, manager.GetLightmapTexture(2));
  EXPECT_EQ(3, manager.CreateLightmap());

  for (const bool load : {false, true}) {
    manager.KeepLightmaps();
    if (load) {
      // The load brings in two unkept maps, so the release that follows leaves none.
      testing_support::WriteBytes(kSaved, LightmapFile(2, 2));
      manager.LoadLightmaps();
    } else {
      manager.ReleaseLightmaps();
    }
    EXPECT_EQ(0, manager.GetKeptLightmapCount()) << load;
    manager.ReleaseUnkeptLightmaps();
    EXPECT_EQ(0, manager.GetLightmapCount()) << load;
    EXPECT_EQ(nullptr, manager.GetLightmapTexture(0)) << load;
  }
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(TextureManagerDeviceTest, TwentyLightmapsRoundTripByteForByte) {
  manager.SaveLightmaps();
  // With no maps, the saved file is only the two zero bytes of the count.
  EXPECT_EQ(std::string("\0\0", 2), ReadHostFile(folder / "LMTextures.tex"));

  for (int i = 0; i < 20; ++i) {
    manager.CreateLightmap();
    FillLightmap(manager, i);
  }
  manager.SaveLightmaps();
  const std::string saved = ReadHostFile(folder / "LMTextures.tex");
  ASSERT_EQ(20602u, saved.size());
  EXPECT_EQ(LightmapFile(20, 20), saved);

  TextureManager reader;
  reader.SetDevice(device.get());
  // Loading releases this map first, so the reader ends with exactly the file's 20 maps.
  reader.CreateLightmap();  // released by the load
  reader.LoadLightmaps();
  EXPECT_TRUE(boxes.texts().empty());
  ASSERT_EQ(20, reader.GetLightmapCount());
  EXPECT_EQ(Texel(19, 255), LightmapTexel(reader, 19, 255));
  EXPECT_EQ(Texel(7, 17), LightmapTexel(reader, 7, 17));
  reader.SaveLightmaps();
  EXPECT_EQ(saved, ReadHostFile(folder / "LMTextures.tex"));
}

TEST_F(TextureManagerDeviceTest, MalformedLightmapFilesKeepTheMapsBefore) {
  std::string wrongSize = LightmapFile(5, 5);
  // Offset 2 + 3 × 1030 is record 3's index, and the 2 bytes past it are the low byte of its
  // width.
  wrongSize[2 + 3 * 1030 + 2] = 8;  // record 3 says 8 wide
  const struct {
    std::string bytes;
    int kept;
  } cases[] = {
      {LightmapFile(101, 101), 100},
      {wrongSize, 3},
      {LightmapFile(6, 6).substr(0, 2 + 5 * 1030 + 100), 5},
      {std::string("\x01", 1), 0},
  };
  for (const auto& c : cases) {
    testing_support::WriteBytes(kSaved, c.bytes);
    boxes.clear();
    manager.LoadLightmaps();
    EXPECT_EQ(std::vector<std::string>{"Can't load light map textures"}, boxes.texts());
    ASSERT_EQ(c.kept, manager.GetLightmapCount());
    if (c.kept > 0) {
      // Texel 200 of the last loaded map shows that its data, not only the map itself, came from
      // the file.
      EXPECT_EQ(Texel(c.kept - 1, 200), LightmapTexel(manager, c.kept - 1, 200));
    }
  }

  // A missing file leaves the light maps alone.
  fs::remove(folder / "LMTextures.tex");
  boxes.clear();
  manager.CreateLightmap();
  manager.LoadLightmaps();
  EXPECT_EQ(std::vector<std::string>{"Can't load light map textures"}, boxes.texts());
  EXPECT_EQ(1, manager.GetLightmapCount());
}

TEST_F(TextureManagerDeviceTest, FailedSaveIsReportedAndKeepsTheOldFile) {
  manager.CreateLightmap();
  // Opening the file for writing fails while a directory stands at its path.
  fs::create_directories(folder / "LMTextures.tex");  // a folder where the file should go
  manager.SaveLightmaps();
  EXPECT_EQ(std::vector<std::string>{"Can't save light map textures"}, boxes.texts());
  EXPECT_TRUE(fs::is_directory(folder / "LMTextures.tex"));
}

TEST_F(TextureManagerDeviceTest, ScannedImagesGetTexturesAndSectionsKeepThem) {
  for (const char* name : {"Bricks.bmp", "FloorTiles.jpg", "Metal.gif", "Concrete.png"}) {
    // The assets hold a BMP, a JPG, a GIF and a PNG. Scanning skips the PNG, and only the GIF slot
    // ends up without a texture.
    fs::copy_file(fs::path(PROJECT_ASSETS_DIR) / "c/Pelloq/Dravik/textures" / name, folder / name);
  }
  manager.ScanFolder();
  ASSERT_EQ((std::vector<std::string>{"Bricks.bmp", "FloorTiles.jpg", "Metal.gif"}), manager.GetRows());
  EXPECT_NE(nullptr, manager.GetTexture(1));
  EXPECT_NE(nullptr, manager.GetTexture(2));
  EXPECT_EQ(nullptr, manager.GetTexture(3));  // GIF pictures do not decode
  EXPECT_EQ(4, manager.AddTexture("c:\\Pelloq\\Dravik\\textures\\Concrete.png"));
  EXPECT_NE(nullptr, manager.GetTexture(4));

  // A section naming Bricks.bmp first keeps slot 1's texture as it is.
  gfx::Texture* bricks = manager.GetTexture(1);
  std::vector<char> buffer(TextureManager::kMaxSectionSize);
  char* cursor = buffer.data();
  int size = 0;
  manager.WriteSection(&cursor, &size);
  // The reader starts past the 6-byte head, the u16 section id and the u32 length, as the tests in
  // TextureManagerTest do.
  char* in = buffer.data() + 6;
  int consumed = 0;
  manager.ReadSection(&in, &consumed, buffer.data() + size);
  EXPECT_EQ(bricks, manager.GetTexture(1));
  EXPECT_EQ(5, manager.GetTextureCount());
}

}  // namespace
