/*
 * Tests that image files on the test drives become device textures through
 * CreateTextureFromFileEx. They check that sizes round up to powers of two, that texels are
 * converted to the requested format, and which filter is used to widen the picture. They also
 * check that a full mip chain can be built and that unsupported, truncated or missing files give
 * no texture. Each test writes its files after the fixture has reset the drives, then loads them
 * through Load or a direct call.
 */
#include "platform/gfx/Texture.h"
#include "platform/gfxutil/TextureFromFile.h"
#include "tests/gfx/RenderFixture.h"
#include "tests/support/TestDrives.h"
#include "tools/ImageWriter.h"

using namespace gfx;

namespace {

// A 3 x 2 picture: red, green, blue over white, black, grey.
gfxutil::Image SmallPicture() {
  // Pixels are 32-bit ARGB in row-major order, top row first, so indices 0 to 2 are the top row.
  gfxutil::Image image;
  image.width = 3;
  image.height = 2;
  image.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
  return image;
}

// Copies the bytes into a string because WriteBytes takes string contents.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  testing_support::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

class TextureFromFileTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Runs after the render fixture is set up, so files written by earlier tests are not seen.
    testing_support::ResetDrives();
  }

  Result Load(const std::string& path, uint32_t format, uint32_t filter, Texture** texture) {
    // Fixes every argument except path, format and the first filter. Size is left at default, 1
    // stands where the mip-chain test passes kDefault, the pool is managed, the second filter is
    // linear, and the two pointers before the output are null.
    return gfxutil::CreateTextureFromFileEx(device, path, gfxutil::kDefault, gfxutil::kDefault, 1, 0, format,
                                            POOL_MANAGED, filter, gfxutil::FILTER_LINEAR, 0, nullptr, nullptr,
                                            texture);
  }
};

}  // namespace

// The picture is rounded up to 4 x 2 with point filtering and stored in R5G6B5 with a
// tight pitch.
TEST_F(TextureFromFileTest, BmpBecomesAPowerOfTwoTextureInTheRequestedFormat) {
  // A 24-bit BMP of the 3 x 2 picture.
  WriteFile("c:\\tex\\small.bmp", tools::EncodeBmp(SmallPicture(), 24));
  Texture* texture = nullptr;
  ASSERT_EQ(OK, Load("c:\\tex\\small.bmp", FMT_R5G6B5, gfxutil::FILTER_POINT, &texture));
  ASSERT_NE(nullptr, texture);
  SurfaceDesc desc{};
  texture->GetLevelDesc(0, &desc);
  // Width 3 rounds up to 4. Height 2 is already a power of two.
  EXPECT_EQ(4u, desc.Width);
  EXPECT_EQ(2u, desc.Height);
  EXPECT_EQ(uint32_t(FMT_R5G6B5), desc.Format);
  LockedRect locked{};
  ASSERT_EQ(OK, texture->LockRect(0, &locked, nullptr, LOCK_NOSYSLOCK));
  // 4 texels of 2 bytes each make 8 bytes per row, with no padding.
  EXPECT_EQ(8, locked.Pitch);
  auto* texels = static_cast<uint16_t*>(locked.pBits);
  // R5G6B5 keeps red in the top five bits, so pure red is 0xF800.
  EXPECT_EQ(0xF800, texels[0]);  // red
  // With an 8-byte pitch, index 4 is the first texel of the second row. Point widening from 3 to 4
  // maps texel centres 0.375, 1.125, 1.875 and 2.625 onto source pixels 0, 1, 1 and 2, so texel 5
  // is black.
  EXPECT_EQ(0xFFFF, texels[4]);  // white, second row
  EXPECT_EQ(0x0000, texels[5]);  // black
  texture->UnlockRect(0);
  texture->Release();
}

// The default filter blends: the second texel of the widened first row mixes red and green.
TEST_F(TextureFromFileTest, TheDefaultFilterBlends) {
  WriteFile("c:\\tex\\small.bmp", tools::EncodeBmp(SmallPicture(), 24));
  // Loads twice, first with point filtering and then with the default filter, and compares the
  // second texel of the top row.
  for (const uint32_t filter : {uint32_t(gfxutil::FILTER_POINT), gfxutil::kDefault}) {
    Texture* texture = nullptr;
    ASSERT_EQ(OK, Load("c:\\tex\\small.bmp", FMT_A8R8G8B8, filter, &texture));
    LockedRect locked{};
    ASSERT_EQ(OK, texture->LockRect(0, &locked, nullptr, LOCK_NOSYSLOCK));
    const uint32_t second = static_cast<uint32_t*>(locked.pBits)[1];
    texture->UnlockRect(0);
    texture->Release();
    if (filter != gfxutil::kDefault) {
      // With point filtering, the centre at 1.125 lands wholly on source pixel 1, giving exact
      // green.
      EXPECT_EQ(0xFF00FF00u, second);
    } else {
      // A blended texel has both red and green above zero; neither plain red nor plain green would
      // pass.
      EXPECT_GT(second & 0x00FF0000u, 0u);
      EXPECT_GT(second & 0x0000FF00u, 0u);
    }
  }
}

TEST_F(TextureFromFileTest, PngAndJpegLoadAndAFullMipChainIsMade) {
  WriteFile("c:\\tex\\a.png", tools::EncodePng(SmallPicture(), true));
  WriteFile("c:\\tex\\b.jpg", tools::EncodeJpeg(SmallPicture(), 90));
  Texture* png = nullptr;
  // Width and height are 0 here and the mip count is kDefault, unlike Load.
  ASSERT_EQ(OK, gfxutil::CreateTextureFromFileEx(device, "c:\\tex\\a.png", 0, 0, gfxutil::kDefault, 0,
                                                 FMT_A8R8G8B8, POOL_MANAGED, gfxutil::FILTER_TRIANGLE |
                                                 gfxutil::FILTER_MIRROR, gfxutil::FILTER_TRIANGLE, 0, nullptr,
                                                 nullptr, &png));
  // Each level halves both sides, stopping at 1, until 1 x 1.
  EXPECT_EQ(3u, png->GetLevelCount());  // 4 x 2, 2 x 1, 1 x 1
  png->Release();
  Texture* jpeg = nullptr;
  EXPECT_EQ(OK, Load("c:\\tex\\b.jpg", FMT_X8R8G8B8, gfxutil::FILTER_LINEAR, &jpeg));
  ASSERT_NE(nullptr, jpeg);
  jpeg->Release();
}

TEST_F(TextureFromFileTest, GifDamagedAndMissingFilesGiveNoTexture) {
  WriteFile("c:\\tex\\c.gif", tools::EncodeGif(SmallPicture()));
  std::vector<uint8_t> damaged = tools::EncodePng(SmallPicture(), false);
  // Keeps only the first half of the PNG bytes.
  damaged.resize(damaged.size() / 2);
  WriteFile("c:\\tex\\d.png", damaged);
  for (const char* path : {"c:\\tex\\c.gif", "c:\\tex\\d.png", "c:\\tex\\missing.bmp"}) {
    // Starts the output as a non-null value so that the check below shows a failed load writes
    // nullptr.
    Texture* texture = reinterpret_cast<Texture*>(0x1);
    EXPECT_TRUE(Failed(Load(path, FMT_R5G6B5, gfxutil::FILTER_POINT, &texture))) << path;
    EXPECT_EQ(nullptr, texture) << path;
  }
}
