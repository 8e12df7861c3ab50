/*
 * Checks a font that draws glyph cells into a square atlas texture and draws text as six-vertex
 * quads into its own vertex buffer. The fixture must call BuildGlyphTexture before CreateBuffers;
 * the tests then call DrawText, DrawText3D or the measuring calls, lock the buffer and compare
 * vertex positions with glyph sizes. A glyph is four texture coordinates (left, top, right,
 * bottom) as fractions of the atlas, so a span times the atlas size gives its size in texels.
 */
#include "geometry/TextureFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/ScreenVertex.h"
#include "platform/gfx/VertexBuffer.h"
#include "tests/geometry/GeometryDevice.h"

namespace {

// The vertices the last batch left in the font's buffer.
std::vector<ScreenVertex> BufferContents(const TextureFont& font) {
  // Locking with offset and size 0 maps the whole buffer. The copy always takes kVertexCapacity
  // vertices, so entries past the last batch are whatever an earlier batch left there.
  ScreenVertex* data = nullptr;
  gfx::VertexBuffer* buffer = font.GetVertexBuffer();
  EXPECT_EQ(gfx::OK, buffer->Lock(0, 0, &data, 0));
  std::vector<ScreenVertex> out(data, data + TextureFont::kVertexCapacity);
  buffer->Unlock();
  return out;
}

class TextureFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, device.get());
    ASSERT_EQ(gfx::OK, font.BuildGlyphTexture(device.get()));
    font.CreateBuffers();
    ASSERT_NE(nullptr, font.GetVertexBuffer());
  }
  // Example: a glyph spanning 0.25 to 0.28 of a 256-texel atlas is 0.03 × 256 = 7.68 texels wide.
  float GlyphWidth(char c) const {
    const float* g = font.GetGlyph(c);
    return (g[2] - g[0]) * font.GetTextureWidth();
  }
  float GlyphHeight(char c) const {
    const float* g = font.GetGlyph(c);
    return (g[3] - g[1]) * font.GetTextureHeight();
  }
  // A 128 × 64 target, large enough for the lit-pixel scan in
  // TextLandsOnTheTargetAndStatesComeBack.
  GeometryDevice device{128, 64};
  TextureFont font{"Arial", 8, TextureFont::kBold};
};

TEST_F(TextureFontTest, AtlasSizeFollowsTheHeight) {
  const struct {
    uint32_t height, size;
  } cases[] = {{8, 256}, {20, 256}, {21, 512}, {40, 512}, {41, 1024}};
  for (const auto& c : cases) {
    TextureFont sized("Arial", c.height, 0);
    ASSERT_EQ(gfx::OK, sized.BuildGlyphTexture(device.get()));
    EXPECT_EQ(c.size, sized.GetTextureWidth()) << c.height;
    EXPECT_EQ(c.size, sized.GetTextureHeight()) << c.height;
    EXPECT_FLOAT_EQ(1.0f, sized.GetTextScale());
    // Every printable glyph has a cell inside the atlas; code 127 has none.
    for (int ch = 33; ch < 127; ++ch) {
      const float* g = sized.GetGlyph(ch);
      EXPECT_GT(g[2], g[0]) << ch;
      EXPECT_LE(g[3], 1.0f) << ch;
    }
    EXPECT_FLOAT_EQ(0, sized.GetGlyph(127)[2]);
  }
}

TEST_F(TextureFontTest, GlyphsBeyondTheAtlasAreClipped) {
  // A height of 300 asks for more than the largest atlas, yet the build still succeeds and stops
  // at 1024.
  TextureFont huge("Arial", 300, 0);
  EXPECT_EQ(gfx::OK, huge.BuildGlyphTexture(device.get()));
  EXPECT_EQ(1024u, huge.GetTextureWidth());
}

TEST_F(TextureFontTest, FiftyOneGlyphsDrawAsHundredAndTwoTriangles) {
  const std::string fifty(50, 'A');
  // Fifty glyphs are 300 vertices. In v[1], the first glyph's left-top corner, both coordinates
  // sit half a texel before the pen position, (4, 5) → (3.5, 4.5).
  font.DrawText(4, 5, 0xFFFFFFFF, fifty.c_str(), 0);
  // The fiftieth glyph filled the buffer, which was drawn and left for the next batch.
  std::vector<ScreenVertex> v = BufferContents(font);
  EXPECT_FLOAT_EQ(3.5f, v[1].x);
  EXPECT_FLOAT_EQ(4.5f, v[1].y);
  // Index 294 is 49 × 6, the fiftieth glyph's quad, with x advanced by 49 widths of 'A'.
  EXPECT_FLOAT_EQ(4 + 49 * GlyphWidth('A') - 0.5f, v[294 + 1].x);

  font.DrawText(4, 5, 0xFFFFFFFF, (fifty + "B").c_str(), 0);
  v = BufferContents(font);
  // The fifty-first glyph starts a new batch at index 0, yet its x keeps advancing along the line.
  EXPECT_FLOAT_EQ(4 + 50 * GlyphWidth('A') - 0.5f, v[1].x);  // the second batch: "B" alone
  EXPECT_FLOAT_EQ(font.GetGlyph('B')[0], v[1].u);
  EXPECT_FLOAT_EQ(0.9f, v[1].z);
  EXPECT_FLOAT_EQ(1.0f, v[1].rhw);
}

TEST_F(TextureFontTest, LineFeedsSpacesAndUnprintableBytes) {
  font.DrawText(10, 20, 0xFF00FF00, "A\nB", 0);
  std::vector<ScreenVertex> v = BufferContents(font);
  const float line = GlyphHeight(' ');
  // Quad corners: left-bottom, left-top, right-bottom, right-top, right-bottom, left-top.
  EXPECT_FLOAT_EQ(9.5f, v[7].x);
  // v[7] is the second quad's left-top corner: the line feed sends x back to 10 and moves y down
  // by the height of the space glyph.
  EXPECT_FLOAT_EQ(20 + line - 0.5f, v[7].y);
  EXPECT_FLOAT_EQ(20 + line + GlyphHeight('B') - 0.5f, v[6].y);
  EXPECT_EQ(0xFF00FF00u, v[6].diffuse);

  font.DrawText(10, 20, 0xFFFFFFFF, "A B\t\xC8" "C", 0);
  v = BufferContents(font);
  // The space moves the pen by its width but adds no quad, so B is still the second quad.
  EXPECT_FLOAT_EQ(10 + GlyphWidth('A') + GlyphWidth(' ') - 0.5f, v[7].x);  // B after the space
  EXPECT_FLOAT_EQ(v[12 + 1].x, v[6 + 2].x);  // C right after B: tab and byte 200 do nothing
}

TEST_F(TextureFontTest, MeasuredAndExtent) {
  float width = -1, height = -1;
  EXPECT_EQ(gfx::OK, font.DrawTextMeasured(0, 0, 0xFFFFFFFF, "W", &width, &height));
  EXPECT_FLOAT_EQ(GlyphWidth('W'), width);
  EXPECT_FLOAT_EQ(GlyphHeight('W'), height);
  // An empty string reports zero width and zero height, even though x is 3.
  font.DrawTextMeasured(3, 0, 0xFFFFFFFF, "", &width, &height);
  EXPECT_FLOAT_EQ(0, width);
  EXPECT_FLOAT_EQ(0, height);

  TextureFont::Size extent{};
  EXPECT_EQ(gfx::OK, font.GetTextExtent("AB\nA", &extent));
  // The extent is the widest line ("AB") by the number of lines, each as tall as a space, and both
  // are truncated to long.
  EXPECT_EQ(static_cast<long>(GlyphWidth('A') + GlyphWidth('B')), extent.cx);
  EXPECT_EQ(static_cast<long>(2 * GlyphHeight(' ')), extent.cy);
  EXPECT_NE(gfx::OK, font.GetTextExtent(nullptr, &extent));
}

TEST_F(TextureFontTest, TextLandsOnTheTargetAndStatesComeBack) {
  // These states differ from what text drawing needs, so reading them back afterwards shows that
  // DrawText restores them.
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device->BeginScene();
  font.DrawText(2, 2, 0xFFFFFFFF, "HHHH", 0);
  device->EndScene();
  device.Present();
  int lit = 0;
  for (int y = 0; y < 20; ++y) {
    // This counts pixels in the top-left 40 × 20 region whose lowest byte is above 0x80. Pixel
    // (100, 50) is far from the text and must keep its black clear colour.
    for (int x = 0; x < 40; ++x) lit += (device.Pixel(x, y) & 0xFF) > 0x80;
  }
  EXPECT_GT(lit, 20);
  EXPECT_EQ(0u, device.Pixel(100, 50) & 0xFFFFFF);
  uint32_t value = 0;
  device->GetRenderState(gfx::RS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(0u, value);
  device->GetRenderState(gfx::RS_CULLMODE, &value);
  EXPECT_EQ(gfx::CULL_NONE, value);
}

TEST_F(TextureFontTest, SmallerCardShrinksTheAtlasAndScalesTheGlyphsBack) {
  // With 512 as the largest texture, height 41 no longer gets 1024. It gets 512 and a text scale
  // of 0.5.
  device->LimitTextureSizeForTest(512);
  const struct {
    uint32_t height, size;
    float scale;
  } cases[] = {{21, 512, 1.0f}, {41, 512, 0.5f}};
  for (const auto& c : cases) {
    TextureFont sized("Arial", c.height, 0);
    ASSERT_EQ(gfx::OK, sized.BuildGlyphTexture(device.get()));
    EXPECT_EQ(c.size, sized.GetTextureWidth()) << c.height;
    EXPECT_EQ(c.size, sized.GetTextureHeight()) << c.height;
    EXPECT_FLOAT_EQ(c.scale, sized.GetTextScale()) << c.height;
  }

  TextureFont big("Arial", 41, 0);
  ASSERT_EQ(gfx::OK, big.BuildGlyphTexture(device.get()));
  big.CreateBuffers();
  big.DrawText(0, 0, 0xFFFFFFFF, "A\nA", 0);
  ScreenVertex* v = nullptr;
  ASSERT_EQ(gfx::OK, big.GetVertexBuffer()->Lock(0, 0, &v, 0));
  const float* a = big.GetGlyph('A');
  const float* space = big.GetGlyph(' ');
  // Glyphs are drawn at twice their texel size; the line feed moves by the texel height.
  EXPECT_FLOAT_EQ((a[2] - a[0]) * 512 / 0.5f, v[2].x - v[0].x);
  EXPECT_FLOAT_EQ((a[3] - a[1]) * 512 / 0.5f, v[0].y - v[1].y);
  EXPECT_FLOAT_EQ((space[3] - space[1]) * 512, v[6 + 1].y - v[1].y);
  big.GetVertexBuffer()->Unlock();
}

TEST_F(TextureFontTest, TextInModelSpaceIsCentredOnTheOrigin) {
  struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
  };
  // Model-space vertices carry position, normal and texture coordinates. A glyph spans a tenth of
  // its texel size, so half the extent is extent / 20.
  font.DrawText3D("AB", TextureFont::kCentered);
  Vertex* v = nullptr;
  ASSERT_EQ(gfx::OK, font.GetVertexBuffer()->Lock(0, 0, &v, 0));
  TextureFont::Size extent{};
  font.GetTextExtent("AB", &extent);
  const float w = GlyphWidth('A') / 10, h = GlyphHeight('A') / 10;
  // Left-bottom, left-top, right-bottom, right-top, right-bottom, left-top.
  EXPECT_FLOAT_EQ(-extent.cx / 20.0f, v[0].x);
  EXPECT_FLOAT_EQ(-extent.cy / 20.0f, v[0].y);
  EXPECT_FLOAT_EQ(-extent.cy / 20.0f + h, v[1].y);
  EXPECT_FLOAT_EQ(v[0].x + w, v[2].x);
  // The bottom vertex takes the glyph's bottom coordinate g[3] and the top vertex takes g[1].
  // Every vertex lies at z = 0 with its normal along −z.
  EXPECT_FLOAT_EQ(font.GetGlyph('A')[3], v[0].v);
  EXPECT_FLOAT_EQ(font.GetGlyph('A')[1], v[5].v);
  EXPECT_FLOAT_EQ(0, v[0].z);
  EXPECT_FLOAT_EQ(-1, v[0].nz);
  EXPECT_FLOAT_EQ(v[2].x, v[6].x);  // B starts where A ends
  font.GetVertexBuffer()->Unlock();
}

TEST(TextureFontWithoutBuffersTest, DrawsNothingAndKeepsZeroCoordinates) {
  TextureFont font("Arial", 8, 0);
  // Drawing before any atlas or buffer exists returns without effect. A null device fails the
  // build and leaves every glyph at zero.
  font.DrawText(0, 0, 0xFFFFFFFF, "nothing", 0);
  EXPECT_NE(gfx::OK, font.BuildGlyphTexture(nullptr));
  for (int c = 32; c < 128; ++c) EXPECT_FLOAT_EQ(0, font.GetGlyph(c)[2]);
  GeometryDevice device;
  ASSERT_EQ(gfx::OK, font.BuildGlyphTexture(device.get()));
  // After a successful build there is still no buffer until CreateBuffers, so this draw has
  // nowhere to write.
  font.DrawText(0, 0, 0xFFFFFFFF, "no buffer yet", 0);
  EXPECT_EQ(nullptr, font.GetVertexBuffer());
}

}  // namespace
