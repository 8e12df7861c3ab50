/*
 * Tests GlyphFont's conversion of point sizes to negative pixel heights, the advances and cell
 * heights of named faces, and Draw's antialiased output into a 32-bit pixel buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfxutil/GlyphFont.h"

using gfxutil::GlyphFont;

TEST(GlyphFontTest, HeightForPointsIsNegativePixelsAt96Dpi) {
  // 10 points at 96 dpi is 10 * 96 / 72 = 13.3 pixels, rounded to 13; a second argument of 2.0f
  // doubles 12 points' 16 to 32.
  EXPECT_EQ(-13, GlyphFont::HeightForPoints(10));
  EXPECT_EQ(-16, GlyphFont::HeightForPoints(12));
  EXPECT_EQ(-32, GlyphFont::HeightForPoints(12, 2.0f));
}

// Liberation Sans is metric-compatible with the face the system asks for: at 16 pixels
// its advances are those of that face (M 13, i 4, space 4 after rounding).
TEST(GlyphFontTest, ArialHasMetricCompatibleAdvancesAndAStableCell) {
  GlyphFont font("Arial", -16, false, false);
  EXPECT_EQ(13, font.Advance('M'));
  EXPECT_EQ(4, font.Advance('i'));
  EXPECT_EQ(4, font.Advance(' '));
  EXPECT_GE(font.CellHeight(), 17);
  EXPECT_LE(font.CellHeight(), 19);
  EXPECT_EQ(font.Advance('M') + font.Advance('i'), font.TextWidth("Mi"));
  GlyphFont bold("Arial", -16, true, false);
  EXPECT_GT(bold.TextWidth("Hello"), font.TextWidth("Hello"));
  GlyphFont sans("MS Sans Serif", -11, false, false);
  EXPECT_GT(sans.Advance('W'), sans.Advance('l'));
}

TEST(GlyphFontTest, DrawWritesAntialiasedWhiteCoverageOnABlackCell) {
  GlyphFont font("Arial", -16, false, false);
  const int w = 40, h = 24;
  // The background's green and blue bytes differ, so a pixel inside the cell that Draw left
  // untouched fails the grey check below.
  std::vector<uint32_t> pixels(w * h, 0xFF123456);
  // The pitch is w * 4 bytes per row; the scan below starts at x = 2, y = 1, matching the position
  // passed here.
  font.Draw(pixels.data(), w, h, w * 4, 2, 1, "O");
  int full = 0, partial = 0;
  for (int y = 1; y < 1 + font.CellHeight(); ++y)
    for (int x = 2; x < 2 + font.Advance('O'); ++x) {
      uint32_t p = pixels[y * w + x];
      uint32_t blue = p & 0xFF;
      EXPECT_EQ(blue, (p >> 8) & 0xFF);  // grey: no colour fringes
      full += blue == 0xFF;
      partial += blue > 0 && blue < 0xFF;
    }
  EXPECT_GT(full, 5);
  EXPECT_GT(partial, 5);
  // The first and last pixels lie outside the cell and must keep the background.
  EXPECT_EQ(0xFF123456u, pixels[0]);           // outside the cell
  EXPECT_EQ(0xFF123456u, pixels[w * h - 1]);
}
