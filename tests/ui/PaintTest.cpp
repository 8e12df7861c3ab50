/*
 * Checks that drawing through a DC lands on the pixels of the bitmap selected into it: solid
 * fills, 3D rectangle edges, text in opaque and transparent background modes, and blits from
 * bitmaps loaded by resource id. Each test reads the pixels back and compares them with ColorRef
 * values converted by Argb.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/DC.h"
#include "platform/ui/Font.h"

namespace {

using namespace ui;

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::EnsureQt();
    // Every test draws on this 40 by 30 bitmap, so every coordinate a test reads back must lie in
    // 0..39 by 0..29.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 40, 30));
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
  }
  // Turns a ColorRef into the 0xAARRGGBB form that Pixel returns, with the low and third bytes
  // swapped and alpha set to opaque; for example, 0x00332211 becomes 0xFF112233.
  static uint32_t Argb(ColorRef c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

  Bitmap bitmap;
  DC dc;
};

TEST_F(PaintTest, FillsAndThreeDRectanglesLandOnTheirPixels) {
  dc.FillSolidRect(Rect(0, 0, 40, 30), RGB(236, 233, 216));
  // The first colour takes the top row (y 8, x 5 to 33) and the left column (x 5, y 8 to 18). The
  // second takes the right column (x 34) and the bottom row (y 19). Right and bottom are
  // exclusive, so x 35 keeps the fill.
  dc.Draw3dRect(Rect(5, 8, 35, 20), RGB(110, 110, 110), RGB(225, 225, 225));
  EXPECT_EQ(bitmap.Pixel(0, 0), Argb(RGB(236, 233, 216)));
  EXPECT_EQ(bitmap.Pixel(5, 8), Argb(RGB(110, 110, 110)));    // top-left corner
  EXPECT_EQ(bitmap.Pixel(33, 8), Argb(RGB(110, 110, 110)));   // top edge
  EXPECT_EQ(bitmap.Pixel(5, 18), Argb(RGB(110, 110, 110)));   // left edge
  EXPECT_EQ(bitmap.Pixel(34, 8), Argb(RGB(225, 225, 225)));   // right edge from the top
  EXPECT_EQ(bitmap.Pixel(5, 19), Argb(RGB(225, 225, 225)));   // bottom edge from the left
  EXPECT_EQ(bitmap.Pixel(20, 14), Argb(RGB(236, 233, 216)));  // inside untouched
  EXPECT_EQ(bitmap.Pixel(35, 14), Argb(RGB(236, 233, 216)));  // right is exclusive
}

TEST_F(PaintTest, TextIsDrawnInItsColourOverAnOpaqueOrTransparentBackground) {
  Font font;
  font.CreateFont(-13, 0, 0, 0, 400, false, false, false, 0, 3, 2, 1, 0x22, "Arial");
  EXPECT_EQ(Font::ResolveFace("Arial"), "Liberation Sans");
  EXPECT_EQ(Font::ResolveFace("MS Sans Serif"), "Liberation Sans");
  dc.SelectObject(&font);
  dc.FillSolidRect(Rect(0, 0, 40, 30), RGB(0, 0, 255));
  dc.SetTextColor(RGB(255, 0, 0));
  dc.SetBkColor(RGB(0, 255, 0));
  // SetBkMode hands back the previous mode, which is OPAQUE on a new DC.
  EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
  dc.TextOut(2, 2, "WW");
  int red = 0, green = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint32_t p = bitmap.Pixel(x, y);
      // Counts pixels strong in red and weak in blue. Such pixels can only come from the red text,
      // since the blue fill fails the blue test.
      red += ((p >> 16) & 0xFF) > 128 && (p & 0xFF) < 128;
      green += bitmap.Pixel(x, y) == Argb(RGB(0, 255, 0));
    }
  EXPECT_GT(red, 10);
  EXPECT_EQ(green, 0);
  dc.SetBkMode(OPAQUE);
  dc.TextOut(2, 2, "..");
  // In opaque mode the whole text cell takes the background colour, and the dots leave this point
  // near the top of the cell uncovered.
  EXPECT_EQ(bitmap.Pixel(3, 3), Argb(RGB(0, 255, 0)));
  const Size extent = dc.GetTextExtent("WW");
  EXPECT_GT(extent.cx, 10);
  EXPECT_GE(extent.cy, 13);
}

TEST_F(PaintTest, BitmapsByResourceIdAndBlitsBetweenContexts) {
  Bitmap header;
  ASSERT_TRUE(header.LoadBitmap(159));
  EXPECT_EQ(header.GetSize(), (Size{158, 16}));
  Bitmap collapsed, button;
  ASSERT_TRUE(collapsed.LoadBitmap(155));
  ASSERT_TRUE(button.LoadBitmap(137));
  EXPECT_EQ(button.GetSize(), (Size{32, 32}));
  EXPECT_FALSE(Bitmap().LoadBitmap(9999));
  DC source;
  source.CreateCompatibleDC(&dc);
  source.SelectObject(&header);
  dc.FillSolidRect(Rect(0, 0, 40, 30), RGB(255, 255, 255));
  // Copies 20 by 10 pixels from source (50, 3) to (10, 5), so destination (15, 8) shows source
  // (15-10+50, 8-5+3) = (55, 6), and x 9 lies left of the copy.
  EXPECT_TRUE(dc.BitBlt(10, 5, 20, 10, &source, 50, 3, SRCCOPY));
  EXPECT_EQ(bitmap.Pixel(15, 8), header.Pixel(55, 6));
  EXPECT_EQ(bitmap.Pixel(9, 8), 0xFFFFFFFFu);
  DC empty;
  // A DC with no bitmap selected has no surface, so the blit fails.
  EXPECT_FALSE(dc.BitBlt(0, 0, 5, 5, &empty, 0, 0));
  empty.FillSolidRect(Rect(0, 0, 5, 5), 0);  // no surface: harmless
}

}  // namespace
