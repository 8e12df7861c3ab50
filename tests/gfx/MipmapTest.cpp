#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfxutil/TextureFromFile.h"
#include "tests/gfx/RenderFixture.h"
#include "tests/support/TestDrives.h"
#include "tools/ImageWriter.h"

using namespace gfx;

namespace {

// One solid colour per level of a 16 x 16 texture's full chain.
constexpr uint32_t kLevelColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};
constexpr uint32_t kMipFilters[] = {TEXF_NONE, TEXF_POINT, TEXF_LINEAR};

class MipmapTest : public RenderFixture {
 protected:
  Texture* MakeChain() {
    Texture* texture = nullptr;
    EXPECT_EQ(OK, device->CreateTexture(16, 16, 0, 0, FMT_X8R8G8B8, POOL_MANAGED, &texture));
    if (!texture) return nullptr;
    EXPECT_EQ(5u, texture->GetLevelCount());
    for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
      SurfaceDesc desc{};
      texture->GetLevelDesc(level, &desc);
      LockedRect locked{};
      EXPECT_EQ(OK, texture->LockRect(level, &locked, nullptr, 0));
      auto* texels = static_cast<uint32_t*>(locked.pBits);
      std::fill(texels, texels + desc.Width * desc.Height, kLevelColours[level]);
      EXPECT_EQ(OK, texture->UnlockRect(level));
    }
    return texture;
  }

  // Squares of 16, 8, 4 and 2 pixels side by side, each showing the whole texture, so the
  // square of side 16 >> n samples level n.
  void DrawSquares(Texture* texture, uint32_t mipFilter) {
    Frame(0xFF000000, [&] {
      device->SetTexture(0, texture);
      device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
      device->SetTextureStageState(0, TSS_MINFILTER, TEXF_LINEAR);
      device->SetTextureStageState(0, TSS_MAGFILTER, TEXF_LINEAR);
      device->SetTextureStageState(0, TSS_MIPFILTER, mipFilter);
      for (int level = 0; level < 4; ++level)
        DrawTexturedQuad(SquareX(level), 0, SquareX(level) + Side(level), Side(level));
    });
  }

  // The centre pixel of the square of level n.
  void ExpectSquare(int level, uint32_t colour) {
    ExpectPixel(SquareX(level) + Side(level) / 2, Side(level) / 2, colour & 0xFFFFFF);
  }

  static int Side(int level) { return 16 >> level; }
  static int SquareX(int level) { return level == 0 ? 0 : SquareX(level - 1) + Side(level - 1) + 2; }
};

}  // namespace

// With a mip filter each square shows its own level; without one every square shows level 0.
TEST_F(MipmapTest, SmallerSquaresSampleLowerLevels) {
  Texture* texture = MakeChain();
  ASSERT_NE(nullptr, texture);
  for (const uint32_t mipFilter : kMipFilters) {
    SCOPED_TRACE(mipFilter);
    DrawSquares(texture, mipFilter);
    for (int level = 0; level < 4; ++level)
      ExpectSquare(level, kLevelColours[mipFilter == TEXF_NONE ? 0 : level]);
  }
  texture->Release();
}

// A picture loaded with the default chain keeps its colour on every level it is drawn from.
TEST_F(MipmapTest, ALoadedChainDrawsItsPictureAtEverySize) {
  testing_support::ResetDrives();
  gfxutil::Image picture;
  picture.width = picture.height = 16;
  picture.pixels.assign(16 * 16, 0xFF4080C0);
  std::vector<uint8_t> bmp = tools::EncodeBmp(picture, 24);
  testing_support::WriteBytes("c:\\tex\\ground.bmp", std::string(bmp.begin(), bmp.end()));
  Texture* texture = nullptr;
  ASSERT_EQ(OK, gfxutil::CreateTextureFromFileEx(device, "c:\\tex\\ground.bmp", gfxutil::kDefault, gfxutil::kDefault,
                                                 gfxutil::kDefault, 0, FMT_UNKNOWN, POOL_MANAGED, gfxutil::kDefault,
                                                 gfxutil::kDefault, 0, nullptr, nullptr, &texture));
  EXPECT_EQ(5u, texture->GetLevelCount());
  for (const uint32_t mipFilter : kMipFilters) {
    SCOPED_TRACE(mipFilter);
    DrawSquares(texture, mipFilter);
    for (int level = 0; level < 4; ++level) ExpectSquare(level, picture.pixels[0]);
  }
  texture->Release();
}
