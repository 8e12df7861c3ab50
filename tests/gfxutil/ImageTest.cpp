/*
 * Tests the image helpers: rounding sizes up to powers of two, point resizing that repeats pixels,
 * and linear resizing that blends each channel with edges clamped.
 */
#include "platform/gfxutil/Image.h"

#include <gtest/gtest.h>

namespace {

using gfxutil::Image;

TEST(ImageTest, RoundsSizesUpToPowersOfTwo) {
  // Zero and negative sizes give 1, exact powers stay as they are, and anything above a power goes
  // to the next one, so 65 gives 128.
  const int cases[][2] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {200, 256}, {8192, 8192}};
  for (const auto& c : cases) EXPECT_EQ(gfxutil::RoundUpToPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(ImageTest, PointResizeRepeatsPixels) {
  Image image{2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}};
  // Doubling each side turns each source pixel into a 2 x 2 block.
  Image big = gfxutil::Resize(image, 4, 4, gfxutil::Filter::Point);
  ASSERT_EQ(big.pixels.size(), 16u);
  const uint32_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(big.Pixel(x, y), 0xFF000000 | expected[y][x]) << x << "," << y;
  }
}

TEST(ImageTest, LinearResizeBlendsEachChannel) {
  Image image{2, 1, {0x00000000, 0xFFFFFF80}};
  // At centre 0.25, a quarter of the second pixel gives 0xFF × 0.25 ≈ 0x40 and 0x80 × 0.25 = 0x20.
  // At 0.75, it gives 0xBF and 0x60. Alpha is blended like the colours.
  Image wide = gfxutil::Resize(image, 4, 1, gfxutil::Filter::Linear);
  // Target centres fall at -0.25, 0.25, 0.75 and 1.25 source pixels; edges clamp.
  EXPECT_EQ(wide.pixels, (std::vector<uint32_t>{0x00000000, 0x40404020, 0xBFBFBF60, 0xFFFFFF80}));
  // A 1 x 1 source clamps on every side, so every target pixel is that pixel.
  Image tall = gfxutil::Resize(Image{1, 1, {0x12345678}}, 1, 2, gfxutil::Filter::Linear);
  EXPECT_EQ(tall.pixels, (std::vector<uint32_t>{0x12345678, 0x12345678}));
}

}  // namespace
