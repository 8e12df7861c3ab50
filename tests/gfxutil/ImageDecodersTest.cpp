/*
 * Tests the in-memory image decoders and the file loaders built on them. They check round trips of
 * BMP, bit-field BMP, PNG and JPEG, and that GIF, unknown data, every truncation, flipped bytes
 * and oversized header values are handled without crashing. They also check that tiny files
 * claiming huge data do not reserve that memory, which is measured in a forked child. The loaders
 * are tested for lookup by content, case-insensitive paths and power-of-two scaling, and the
 * shipped sample pictures must decode at their sizes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/gfxutil/ImageFile.h"
#include "tests/support/TestDrives.h"
#include "tools/ImageWriter.h"

namespace {

using gfxutil::Image;

// A picture with an odd width, so BMP rows carry padding, in `colours` distinct colours.
Image TestPicture(int colours) {
  const uint32_t palette[] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  // 5 x 3 pixels. A 24-bit row is 15 bytes and must be padded to 16.
  Image image{5, 3, {}};
  // The index shifts by one each row so that neighbours differ. With 2 colours, the first row is
  // 0, 1, 0, 1, 0 and the second starts 0, 1 because (35 + 1) % 2 = 0.
  for (int i = 0; i < 15; ++i) image.pixels.push_back(palette[(i * 7 + i / 5) % colours]);
  return image;
}

// Passes the vector's data pointer and length. An empty vector gives a size of 0.
bool Decode(const std::vector<uint8_t>& bytes, Image* out) { return gfxutil::DecodeImage(bytes.data(), bytes.size(), out); }

// Turns bytes into a string for failure messages and for WriteBytes.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(ImageDecodersTest, BmpInEveryDepthAndRowOrder) {
  // One bit per pixel can hold only two palette entries, so that depth uses two colours.
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    for (bool topDown : {false, true}) {
      Image picture = TestPicture(bits == 1 ? 2 : 6);
      std::vector<uint8_t> bytes = tools::EncodeBmp(picture, bits, topDown);
      Image decoded;
      ASSERT_TRUE(Decode(bytes, &decoded)) << bits << " bits";
      EXPECT_EQ(decoded.width, 5);
      EXPECT_EQ(decoded.height, 3);
      // Every depth must round-trip exactly, in both row orders.
      EXPECT_EQ(decoded.pixels, picture.pixels) << bits << " bits, top-down " << topDown;
    }
  }
}

TEST(ImageDecodersTest, BmpWithBitFieldMasks) {
  // 2 x 1 pixels of 16 bits in 5-6-5 layout, masks after a 40-byte header.
  std::vector<uint8_t> bytes = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,
                                40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 16, 0, 3, 0, 0, 0,
                                4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0x00, 0, 0,
                                0x00, 0xF8, 0x20, 0x04};
  Image decoded;
  // Channels are scaled by 255 over the field's maximum and truncated: 33 × 255 / 63 = 133.6 gives
  // 133.
  ASSERT_TRUE(Decode(bytes, &decoded));
  // 0x0420: green 33 of 63 -> 133.
  EXPECT_EQ(decoded.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF008500}));
}

TEST(ImageDecodersTest, PngKeepsTransparency) {
  Image picture = TestPicture(6);
  // A half-transparent pixel and a fully transparent one must keep both their alpha and their
  // colour bits.
  picture.pixels[3] = 0x80123456;
  picture.pixels[4] = 0x00000000;
  Image decoded;
  ASSERT_TRUE(Decode(tools::EncodePng(picture, true), &decoded));
  EXPECT_EQ(decoded.pixels, picture.pixels);
  Image opaque = TestPicture(6);
  // The encoding without alpha must still decode to the picture's opaque pixels.
  ASSERT_TRUE(Decode(tools::EncodePng(opaque, false), &decoded));
  EXPECT_EQ(decoded.pixels, opaque.pixels);
}

TEST(ImageDecodersTest, JpegComesBackCloseToTheOriginal) {
  // A flat colour keeps JPEG error small. 16 x 8 is two 8 x 8 blocks.
  Image flat{16, 8, std::vector<uint32_t>(128, 0xFF336699)};
  Image decoded;
  ASSERT_TRUE(Decode(tools::EncodeJpeg(flat, 95), &decoded));
  ASSERT_EQ(decoded.width, 16);
  ASSERT_EQ(decoded.height, 8);
  for (uint32_t pixel : decoded.pixels) {
    // Each of red, green and blue may be off by up to 3 levels. Alpha must be exactly 0xFF.
    for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), (0x336699 >> shift) & 0xFF, 3);
    EXPECT_EQ(pixel >> 24, 0xFFu);
  }
}

TEST(ImageDecodersTest, GifAndUnknownDataFailWithoutTouchingTheOutput) {
  // A sentinel pixel that must survive every failed decode.
  Image untouched{1, 1, {0x11223344}};
  // GIF data, an empty buffer, a lone 'B' and plain text.
  for (const std::vector<uint8_t>& bytes :
       {tools::EncodeGif(TestPicture(6)), std::vector<uint8_t>{}, std::vector<uint8_t>{'B'},
        std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}}) {
    EXPECT_FALSE(Decode(bytes, &untouched)) << Text(bytes);
    // A failed decode must leave the output's pixels unchanged.
    EXPECT_EQ(untouched.pixels, std::vector<uint32_t>{0x11223344});
  }
}

// Every truncation of a good file fails cleanly. Each cut is a buffer of its own exact size,
// so the address sanitizer sees any read past its end.
TEST(ImageDecodersTest, EveryTruncationFails) {
  Image picture = TestPicture(6);
  // Covers several BMP depths and both row orders, with PNG and JPEG.
  const std::pair<const char*, std::vector<uint8_t>> files[] = {
      {"bmp 4", tools::EncodeBmp(picture, 4)},
      {"bmp 8", tools::EncodeBmp(picture, 8, true)},
      {"bmp 24", tools::EncodeBmp(picture, 24)},
      {"bmp 32", tools::EncodeBmp(picture, 32)},
      {"png", tools::EncodePng(picture, true)},
      {"jpeg", tools::EncodeJpeg(picture, 80)},
  };
  for (const auto& [name, bytes] : files) {
    Image full;
    ASSERT_TRUE(Decode(bytes, &full)) << name;
    // Tries every prefix shorter than the file, including the empty one.
    for (size_t size = 0; size < bytes.size(); ++size) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
      Image decoded;
      EXPECT_FALSE(Decode(cut, &decoded)) << name << " cut to " << size << " of " << bytes.size();
      // No partial pixels may be left in the output after a failure.
      EXPECT_TRUE(decoded.pixels.empty());
    }
  }
}

// Damage anywhere in a file may or may not be noticed, but never crashes or reads out of
// bounds; what decodes has the size it claims.
TEST(ImageDecodersTest, DamagedBytesNeverCrash) {
  Image picture = TestPicture(6);
  for (const std::vector<uint8_t>& good :
       {tools::EncodeBmp(picture, 8), tools::EncodePng(picture, false), tools::EncodeJpeg(picture, 80)}) {
    for (size_t i = 0; i < good.size(); ++i) {
      // Each byte is flipped wholly, in its top bit only and in its low bit only, one position at
      // a time.
      for (uint8_t flip : {0xFF, 0x80, 0x01}) {
        std::vector<uint8_t> bad = good;
        bad[i] ^= flip;
        Image decoded;
        if (Decode(bad, &decoded)) {
          // The product is taken in size_t so that large dimensions cannot overflow int.
          EXPECT_EQ(decoded.pixels.size(), static_cast<size_t>(decoded.width) * decoded.height);
        }
      }
    }
  }
}

TEST(ImageDecodersTest, HugeDeclaredSizesFail) {
  std::vector<uint8_t> bmp = tools::EncodeBmp(TestPicture(6), 24);
  // Bytes 18 to 21 and 22 to 25 are the little-endian width and height, after the 14-byte file
  // header and the 4-byte header size.
  bmp[18] = 0xFF, bmp[19] = 0xFF, bmp[20] = 0xFF, bmp[21] = 0x7F;  // width 2^31 - 1
  Image decoded;
  EXPECT_FALSE(Decode(bmp, &decoded));
  bmp = tools::EncodeBmp(TestPicture(6), 24);
  // A negative height means top-down rows, but −2^31 has no positive 32-bit counterpart.
  bmp[22] = 0, bmp[23] = 0, bmp[24] = 0, bmp[25] = 0x80;  // height -2^31
  EXPECT_FALSE(Decode(bmp, &decoded));
}

// The process's peak of mapped memory in megabytes.
long PeakMegabytes() {
  // Reads the Linux per-process status file line by line. If the file can't be opened, the result
  // is 0.
  std::FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  long kilobytes = 0;
  while (status && std::fgets(line, sizeof line, status)) {
    // atol skips the spaces after the label and stops at " kB".
    if (std::strncmp(line, "VmPeak:", 7) == 0) kilobytes = std::atol(line + 7);
  }
  if (status) std::fclose(status);
  // Integer division rounds down to whole megabytes.
  return kilobytes / 1024;
}

// How many megabytes `work` makes the process map at its peak, allocations that are never
// touched included. Runs in a child process, whose peak starts at what it inherits.
long PeakGrowthMegabytes(const std::function<void()>& work) {
  // Runs the work in a fork so that the measured peak belongs to the work alone and not to earlier
  // tests.
  const pid_t child = fork();
  if (child == 0) {
    const long before = PeakMegabytes();
    work();
    // The exit status holds only 8 bits, so growth is capped at 255. _exit leaves the parent's
    // exit handlers unrun in the child.
    _exit(static_cast<int>(std::min(PeakMegabytes() - before, 255L)));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that crashes or is killed counts as 255, failing any limit below that.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// A few bytes that claim a large amount of data must be refused without reserving it.
TEST(ImageDecodersTest, SmallDamagedFilesThatClaimMuchAreRefusedCheaply) {
  // A valid 1 x 1 PNG with a text chunk after its header that claims a gigabyte.
  std::vector<uint8_t> png = tools::EncodePng(Image{1, 1, {0xFF000000}}, true);
  const uint8_t text[] = {0x40, 0, 0, 0, 't', 'E', 'X', 't', 'K', 'e', 'y', 0, 'v'};
  png.insert(png.begin() + 33, text, text + sizeof text);
  // An arithmetic-coded 7,710 x 7,710 frame whose scan holds no data and no end marker.
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
  jpeg.insert(jpeg.end(), 64, 1);
  const uint8_t frame[] = {0xFF, 0xC9, 0, 17, 8, 0x1E, 0x1E, 0x1E, 0x1E, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0,
                           0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0, 3, 0, 0, 63, 0};
  jpeg.insert(jpeg.end(), frame, frame + sizeof frame);

  for (const std::vector<uint8_t>* bytes : {&png, &jpeg}) {
    Image decoded;
    EXPECT_FALSE(Decode(*bytes, &decoded)) << bytes->size();
    // Under 16 MB of growth. A real 7,710 x 7,710 ARGB image would need about 227 MB, and the text
    // chunk claims a gigabyte.
    EXPECT_LT(PeakGrowthMegabytes([&] { Decode(*bytes, &decoded); }), 16) << bytes->size();
  }
}

class ImageFileTest : public ::testing::Test {
 protected:
  // Each test starts without files left by earlier tests.
  void SetUp() override { testing_support::ResetDrives(); }
};

TEST_F(ImageFileTest, FilesAreRecognisedByContentAndScaledToPowersOfTwo) {
  Image picture = TestPicture(6);
  // PNG bytes are stored under a .bmp name, so the format is found by content. The load below uses
  // a different letter case for the path.
  testing_support::WriteBytes("c:\\Tex\\Named.bmp", Text(tools::EncodePng(picture, false)));
  Image loaded;
  ASSERT_TRUE(gfxutil::LoadImageFile("C:\\TEX\\named.BMP", &loaded));
  EXPECT_EQ(loaded.pixels, picture.pixels);

  Image texture;
  // Sizes of 0 round the 5 x 3 picture up to 8 x 4.
  ASSERT_TRUE(gfxutil::LoadTextureImage("c:\\Tex\\Named.bmp", 0, 0, gfxutil::Filter::Point, &texture));
  EXPECT_EQ(texture.width, 8);
  EXPECT_EQ(texture.height, 4);
  EXPECT_EQ(texture.Pixel(0, 0), picture.Pixel(0, 0));
  // A requested width of 20 rounds up to 32; 2 is kept.
  ASSERT_TRUE(gfxutil::LoadTextureImage("c:\\Tex\\Named.bmp", 20, 2, gfxutil::Filter::Linear, &texture));
  EXPECT_EQ(texture.width, 32);
  EXPECT_EQ(texture.height, 2);

  testing_support::WriteBytes("c:\\Tex\\Anim.gif", Text(tools::EncodeGif(picture)));
  EXPECT_FALSE(gfxutil::LoadTextureImage("c:\\Tex\\Anim.gif", 0, 0, gfxutil::Filter::Point, &texture));
  EXPECT_FALSE(gfxutil::LoadImageFile("c:\\Tex\\Missing.bmp", &texture));
  // The failed loads leave the output as the last successful load made it.
  EXPECT_EQ(texture.width, 32);
}

TEST(SampleTexturesTest, EveryShippedPictureButTheGifDecodes) {
  // Each shipped picture is square with the side given in its case.
  const std::string base = std::string(PROJECT_ASSETS_DIR) + "/c/Pelloq/Dravik/";
  struct Case {
    const char* file;
    int size;
  };
  for (const Case& c : {Case{"textures/Bricks.bmp", 128}, Case{"textures/FloorTiles.jpg", 128},
                        Case{"textures/Concrete.png", 64}, Case{"models/3dwindow.bmp", 256}}) {
    std::FILE* file = std::fopen((base + c.file).c_str(), "rb");
    ASSERT_NE(file, nullptr) << c.file;
    // Reads at most 200,000 bytes and shrinks the buffer to what was read.
    std::vector<uint8_t> bytes(200000);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    Image image;
    ASSERT_TRUE(Decode(bytes, &image)) << c.file;
    EXPECT_EQ(image.width, c.size);
    EXPECT_EQ(image.height, c.size);
  }
}

}  // namespace
