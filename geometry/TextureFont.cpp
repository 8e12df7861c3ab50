/*
 * Renders the glyphs of ASCII 32..126 into an atlas texture once and draws strings as textured
 * quads. BuildGlyphTexture must run first: it fixes the device, the atlas size, textScale and
 * texCoords, which every draw call reads. CreateBuffers then makes the dynamic vertex buffer and
 * records the same states into two state blocks. Each draw call brackets its work with BeginDraw,
 * which captures the caller's states and applies the font's, and EndDraw, which puts the caller's
 * states back. Screen-space text goes through DrawQuads, which fills the locked buffer and flushes
 * a triangle list as it nears capacity. DrawText3D does the same in model space with its own
 * vertex layout.
 */
#include "geometry/TextureFont.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/ScreenVertex.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/gfxutil/GlyphFont.h"

namespace {

// The vertex of the 3D text: position, normal, one texture pair (format 0x112).
struct ModelSpaceVertex {
  static constexpr uint32_t kFormat = 0x112;
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
// Eight floats. The vertex capacity that DrawText3D derives from kBufferSize depends on this size,
// so a layout change moves that capacity too.
static_assert(sizeof(ModelSpaceVertex) == 32);

// Combined with textScale in BuildGlyphTexture to turn the point height into pixels.
constexpr int kScreenDpi = 96;
// The z of every vertex drawn by DrawText and DrawTextMeasured.
constexpr float kGlyphDepth = 0.9f;

// The six corners of a glyph quad as (x, y, u, v), in the order both kinds of text use:
// left-bottom, left-top, right-bottom, right-top, right-bottom, left-top.
struct Corner {
  float x, y, u, v;
};
// Both kinds of text use this. DrawText3D passes top = y + h and bottom = y because its y grows
// upward, so the texture rows still match the quad's edges.
void QuadCorners(float left, float top, float right, float bottom, const float* glyph, Corner out[6]) {
  const float l = glyph[0], t = glyph[1], r = glyph[2], b = glyph[3];
  out[0] = {left, bottom, l, b};
  out[1] = {left, top, l, t};
  out[2] = {right, bottom, r, b};
  out[3] = {right, top, r, t};
  out[4] = {right, bottom, r, b};
  out[5] = {left, top, l, t};
}

}  // namespace

// The name is cut to 79 characters and always ends in a NUL.
TextureFont::TextureFont(const char* name, uint32_t height, uint32_t flags) : height(height), flags(flags) {
  std::strncpy(fontName, name, sizeof fontName - 1);
  fontName[sizeof fontName - 1] = '\0';
}

// The buffers are released first, because ReleaseBuffers needs device to delete the state blocks
// and ReleaseTexture clears device.
TextureFont::~TextureFont() {
  ReleaseBuffers();
  ReleaseTexture();
}

gfx::Result TextureFont::BuildGlyphTexture(gfx::Device* newDevice) {
  // device is kept even on the failure returns below. textScale is reset so that a rebuild starts
  // unscaled.
  device = newDevice;
  textScale = 1.0f;
  if (!device) return gfx::ERR_INVALIDCALL;
  // The atlas side comes from the point height: above 40 gives 1024, above 20 gives 512, otherwise
  // 256. For example, height 30 gives 512.
  texWidth = texHeight = height > 40 ? 1024 : height > 20 ? 512 : 256;
  gfx::Caps caps{};
  device->GetDeviceCaps(&caps);
  // When the device cannot hold that size, the atlas shrinks to the maximum and textScale records
  // the ratio: 1024 wanted and 512 allowed gives 0.5. Glyphs are then rendered smaller, and the
  // draw calls multiply their sizes by 1 / textScale. A MaxTextureWidth of 0 is treated as no
  // limit.
  if (caps.MaxTextureWidth > 0 && caps.MaxTextureWidth < texWidth) {
    textScale = static_cast<float>(caps.MaxTextureWidth) / texWidth;
    texWidth = texHeight = caps.MaxTextureWidth;
  }
  const gfx::Result created =
      device->CreateTexture(texWidth, texHeight, 1, 0, gfx::FMT_A4R4G4B4, gfx::POOL_MANAGED, &texture);
  // texture is left null, so the destructor and ReleaseTexture find nothing to release.
  if (gfx::Failed(created)) {
    texture = nullptr;
    return created;
  }

  // Font height in pixels, as a negative (character height) value.
  const int pixelHeight = -static_cast<int>((static_cast<int64_t>(height) * static_cast<int>(kScreenDpi * textScale) +
                                             36) / 72);
  // Worked example: height 12 at scale 1 gives (12 * 96 + 36) / 72 = 1188 / 72 = 16 in integer
  // division, so pixelHeight is -16.
  const gfxutil::GlyphFont glyphs(fontName, pixelHeight, (flags & kBold) != 0, (flags & kItalic) != 0);
  // A font with no cell height is a failure; the texture stays created but its contents are never
  // written.
  if (glyphs.CellHeight() <= 0) return gfx::ERR_FAIL;
  // White glyphs on black, one row after another; drawing is clipped to the atlas.
  std::vector<uint32_t> pixels(static_cast<size_t>(texWidth) * texHeight, 0xFF000000);
  const int width = static_cast<int>(texWidth), atlasHeight = static_cast<int>(texHeight);
  int x = 0, y = 0;
  // Only codes 32..126 are drawn, filling texCoords[0..94]. Row 95 keeps its zeros.
  for (int c = 32; c < 127; ++c) {
    const std::string text(1, static_cast<char>(c));
    const int glyphWidth = glyphs.Advance(static_cast<char>(c));
    const int glyphHeight = glyphs.CellHeight();
    // The glyph wraps to a new row when the glyph plus a one-texel gap would pass the right edge.
    if (x + glyphWidth + 1 > width) {
      x = 0;
      y += glyphHeight + 1;
    }
    glyphs.Draw(pixels.data(), width, atlasHeight, width * 4, x, y, text);
    // Coordinates are stored normalised, so the draw calls recover a width in texels as (right -
    // left) * texWidth.
    float* glyph = texCoords[c - 32];
    glyph[0] = static_cast<float>(x) / texWidth;
    glyph[1] = static_cast<float>(y) / texHeight;
    glyph[2] = static_cast<float>(x + glyphWidth) / texWidth;
    glyph[3] = static_cast<float>(y + glyphHeight) / texHeight;
    // The gap also counts in the wrap test above, so neighbouring glyphs never share a column.
    x += glyphWidth + 1;
  }

  // Alpha from the upper half of the blue byte, colour white.
  gfx::LockedRect locked;
  if (gfx::Succeeded(texture->LockRect(0, &locked, nullptr, 0))) {
    for (uint32_t row = 0; row < texHeight; ++row) {
      // Rows are addressed through the lock's Pitch, which may be wider than texWidth * 2 bytes.
      uint16_t* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch);
      for (uint32_t column = 0; column < texWidth; ++column) {
        // The shift takes bits 4..7, the high nibble of the blue byte, as a 4-bit alpha. For
        // example, blue 0xF0 gives a = 15 and the texel 0xFFFF, while a black pixel gives 0, which
        // is fully transparent. Each non-zero texel is white (0x0FFF) with its alpha in the top
        // nibble.
        const uint32_t a = (pixels[row * texWidth + column] >> 4) & 0x0F;
        out[column] = a == 0 ? 0 : static_cast<uint16_t>(a * 4096 + 0x0FFF);
      }
    }
    texture->UnlockRect(0);
  }
  return gfx::OK;
}

void TextureFont::CreateBuffers() {
  // Needs the device set by BuildGlyphTexture. Without it, or when the create fails, the font has
  // no buffer and every draw call returns early.
  if (!device || gfx::Failed(device->CreateVertexBuffer(kBufferSize, gfx::USAGE_WRITEONLY | gfx::USAGE_DYNAMIC, 0,
                                                        gfx::POOL_DEFAULT, &vertexBuffer))) {
    vertexBuffer = nullptr;
    return;
  }
  // Both blocks record the same states. drawStateBlock is applied for drawing, and savedStateBlock
  // is captured from the device in BeginDraw, so it holds the caller's values of exactly these
  // states.
  for (uint32_t* block : {&savedStateBlock, &drawStateBlock}) {
    device->BeginStateBlock();
    device->SetTexture(0, texture);
    device->SetRenderState(gfx::RS_ZENABLE, (flags & kDepthTest) ? gfx::ZB_TRUE : gfx::ZB_FALSE);
    device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    // The alpha test discards the transparent atlas texels outright, so with kDepthTest set they
    // write no depth around the glyphs.
    device->SetRenderState(gfx::RS_ALPHATESTENABLE, 1);
    device->SetRenderState(gfx::RS_ALPHAREF, 0x08);
    device->SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATEREQUAL);
    device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
    // Counter-clockwise faces are culled; DrawText3D turns culling off for kTwoSided.
    device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW);
    device->SetRenderState(gfx::RS_STENCILENABLE, 0);
    device->SetRenderState(gfx::RS_CLIPPING, 1);
    device->SetRenderState(gfx::RS_EDGEANTIALIAS, 0);
    device->SetRenderState(gfx::RS_CLIPPLANEENABLE, 0);
    device->SetRenderState(gfx::RS_VERTEXBLEND, 0);
    device->SetRenderState(gfx::RS_INDEXEDVERTEXBLENDENABLE, 0);
    device->SetRenderState(gfx::RS_FOGENABLE, 0);
    device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    device->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
    device->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
    device->SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
    device->SetTextureStageState(0, gfx::TSS_ALPHAARG2, gfx::TA_DIFFUSE);
    device->SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_POINT);
    device->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_POINT);
    device->SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_NONE);
    device->SetTextureStageState(0, gfx::TSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, gfx::TSS_TEXTURETRANSFORMFLAGS, gfx::TTFF_DISABLE);
    device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
    device->SetTextureStageState(1, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
    device->EndStateBlock(block);
  }
}

void TextureFont::ReleaseBuffers() {
  if (vertexBuffer) vertexBuffer->Release();
  vertexBuffer = nullptr;
  // The state blocks are deleted only while a device is known. After ReleaseTexture has cleared
  // device, the handles are only zeroed.
  if (device) {
    for (uint32_t block : {savedStateBlock, drawStateBlock}) {
      if (block) device->DeleteStateBlock(block);
    }
  }
  savedStateBlock = drawStateBlock = 0;
}

void TextureFont::ReleaseTexture() {
  if (texture) texture->Release();
  texture = nullptr;
  // With device cleared, every draw call and CreateBuffers return early until BuildGlyphTexture
  // runs again.
  device = nullptr;
}

// The height of the space glyph in texels, which is the font's cell height, serves as the line
// height. Before BuildGlyphTexture it is 0.
float TextureFont::LineHeight() const { return (texCoords[0][3] - texCoords[0][1]) * texHeight; }

// Saves the caller's states and sets the font's.
void TextureFont::BeginDraw(uint32_t drawFlags) {
  // The capture must come before the apply, so that the saved block holds the caller's values and
  // not the font's.
  device->CaptureStateBlock(savedStateBlock);
  device->ApplyStateBlock(drawStateBlock);
  // Set outside the state blocks, so EndDraw does not put the caller's value back.
  device->SetPixelShader(0);
  // These are set after the block is applied, and EndDraw undoes them because the saved block
  // covers the filter states.
  if (drawFlags & kFiltered) {
    device->SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
    device->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
  }
}

// Only valid after BeginDraw on the same device.
void TextureFont::EndDraw() { device->ApplyStateBlock(savedStateBlock); }

// The screen-space quads of text from (x, y): a glyph is its texel size times xFactor and
// yFactor, a line feed goes back to x and down by lineHeight. Reports the last character's
// size and the largest pen x at the start of a character.
void TextureFont::DrawQuads(float x, float y, float z, float xFactor, float yFactor, float lineHeight,
                            uint32_t colour, const char* text, float* lastWidth, float* lastHeight, float* rightmost) {
  device->SetVertexShader(ScreenVertex::kFormat);
  device->SetStreamSource(0, vertexBuffer, sizeof(ScreenVertex));
  const float startX = x;
  ScreenVertex* out = nullptr;
  // If the lock fails nothing is drawn, and the out parameters keep their values.
  if (gfx::Failed(vertexBuffer->Lock(0, 0, &out, gfx::LOCK_DISCARD))) return;
  uint32_t triangles = 0;
  for (const char* p = text; *p; ++p) {
    // As a signed char, any byte above 127 is negative, so the c < 32 test skips it instead of
    // indexing past texCoords.
    const signed char c = static_cast<signed char>(*p);
    // The pen moves down and back to startX, then the c < 32 test below skips the line feed
    // itself.
    if (c == '\n') {
      x = startX;
      y += lineHeight;
    }
    if (c < 32) continue;
    const float* glyph = texCoords[c - 32];
    const float w = (glyph[2] - glyph[0]) * texWidth * xFactor;
    const float h = (glyph[3] - glyph[1]) * texHeight * yFactor;
    *rightmost = std::max(*rightmost, x);
    *lastWidth = w;
    *lastHeight = h;
    // A space advances the pen and counts in the reported sizes but emits no quad.
    if (c != ' ') {
      Corner corners[6];
      // The corners are shifted by half a pixel so that texel centres fall on pixel centres.
      QuadCorners(x - 0.5f, y - 0.5f, x + w - 0.5f, y + h - 0.5f, glyph, corners);
      for (const Corner& corner : corners) *out++ = {corner.x, corner.y, z, 1.0f, colour, corner.u, corner.v};
      triangles += 2;
      // Flushes before the buffer overflows. With 300 vertices the test first holds at 100
      // triangles (300 > 294), which is 300 vertices, so the next glyph starts a fresh buffer.
      if (3 * triangles > kVertexCapacity - 6) {
        vertexBuffer->Unlock();
        device->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, triangles);
        // If the relock fails the rest of the text is abandoned; the buffer is already unlocked.
        if (gfx::Failed(vertexBuffer->Lock(0, 0, &out, gfx::LOCK_DISCARD))) return;
        triangles = 0;
      }
    }
    x += w;
  }
  // Needed even right after a flush, because the relock above left the buffer locked.
  vertexBuffer->Unlock();
  if (triangles > 0) device->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, triangles);
}

void TextureFont::DrawText(float x, float y, uint32_t colour, const char* text, uint32_t drawFlags) {
  if (!device || !vertexBuffer) return;
  BeginDraw(drawFlags);
  float w = 0, h = 0, right = x;
  DrawQuads(x, y, kGlyphDepth, 1 / textScale, 1 / textScale, LineHeight(), colour, text, &w, &h, &right);
  EndDraw();
}

gfx::Result TextureFont::DrawTextMeasured(float x, float y, uint32_t colour, const char* text, float* width,
                                          float* height) {
  // Without a buffer the measures stay at 0 and x. Otherwise, "AB" with widths 10 and 12 drawn
  // from x = 5 gives right = 15 and w = 12, so the width is 15 - 5 + 12 = 22. With several lines,
  // right is the furthest pen start over all of them.
  float w = 0, h = 0, right = x;
  if (device && vertexBuffer) {
    BeginDraw(0);
    DrawQuads(x, y, kGlyphDepth, 1 / textScale, 1 / textScale, LineHeight(), colour, text, &w, &h, &right);
    EndDraw();
  }
  *width = *text ? right - x + w : 0;
  *height = *text ? h : 0;
  // Always returns OK, even when nothing was drawn.
  return gfx::OK;
}

gfx::Result TextureFont::GetTextExtent(const char* text, Size* extent) {
  // Needs no device: widths come from texCoords alone and are in atlas texels, not divided by
  // textScale as the draw calls divide them. Before BuildGlyphTexture every extent is 0.
  if (!text || !extent) return gfx::ERR_FAIL;
  const float lineHeight = LineHeight();
  // height starts at one line, so a text with no line feed, even an empty one, is one line high.
  float width = 0, height = lineHeight, line = 0;
  for (const char* p = text; *p; ++p) {
    const signed char c = static_cast<signed char>(*p);
    if (c == '\n') {
      height += lineHeight;
      line = 0;
    }
    // c > 31 skips control characters and bytes above 127, which are negative as signed char.
    if (c > 31) {
      line += (texCoords[c - 32][2] - texCoords[c - 32][0]) * texWidth;
      width = std::max(width, line);
    }
  }
  // Both values are truncated to whole units.
  extent->cx = static_cast<long>(width);
  extent->cy = static_cast<long>(height);
  return gfx::OK;
}

void TextureFont::DrawTextScaled(float x, float y, float z, float xScale, float yScale, uint32_t colour,
                                 const char* text, uint32_t drawFlags) {
  if (!device || !vertexBuffer) return;
  // The viewport size turns the -1..1 coordinates into pixels, so x = 0 maps to Width / 2.
  gfx::Viewport viewport{};
  device->GetViewport(&viewport);
  const float w = static_cast<float>(viewport.Width), h = static_cast<float>(viewport.Height);
  const float lineHeight = LineHeight();
  // Guards the divisions below; lineHeight is 0 before the glyph texture is built.
  if (lineHeight <= 0) return;
  BeginDraw(drawFlags);
  float lastW = 0, lastH = 0, right = 0;
  // The factors make a glyph one line high come out yScale * Height pixels tall. For example, a
  // 600-pixel viewport with yScale 0.1 gives 60-pixel lines. The x factor uses the viewport width
  // the same way, and a line feed moves down by h * yScale.
  DrawQuads((x + 1) * w / 2, (y + 1) * h / 2, z, w * xScale / lineHeight, yScale * h / lineHeight, h * yScale, colour,
            text, &lastW, &lastH, &right);
  EndDraw();
}

void TextureFont::DrawText3D(const char* text, uint32_t drawFlags) {
  if (!device || !vertexBuffer) return;
  BeginDraw(drawFlags);
  // Set after the block is applied, so EndDraw undoes it.
  if (drawFlags & kTwoSided) device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->SetVertexShader(ModelSpaceVertex::kFormat);
  device->SetStreamSource(0, vertexBuffer, sizeof(ModelSpaceVertex));
  float startX = 0, y = 0;
  // Centres the text on the origin using half its extent, in model units of ten texels. For
  // example, a 200 x 30 extent starts the pen at (-10, -1.5).
  if (drawFlags & kCentered) {
    Size extent{};
    GetTextExtent(text, &extent);
    startX = -(extent.cx / 10.0f) / 2;
    y = -(extent.cy / 10.0f) / 2;
  }
  float x = startX;
  // Whole quads only: 8400 / 32 = 262 vertices, rounded down to 258, a multiple of six.
  const size_t capacity = kBufferSize / sizeof(ModelSpaceVertex) / 6 * 6;
  ModelSpaceVertex* out = nullptr;
  // Returning EndDraw() still restores the caller's states when the lock fails.
  if (gfx::Failed(vertexBuffer->Lock(0, 0, &out, gfx::LOCK_DISCARD))) return EndDraw();
  uint32_t triangles = 0;
  for (const char* p = text; *p; ++p) {
    const signed char c = static_cast<signed char>(*p);
    if (c == '\n') {
      x = startX;
      // Model y grows upward, so a line feed moves down.
      y -= LineHeight() / 10;
    }
    if (c < 32) continue;
    const float* glyph = texCoords[c - 32];
    // Sizes are in model units of ten texels, divided by textScale so the text keeps its size when
    // the atlas was shrunk.
    const float w = (glyph[2] - glyph[0]) * texWidth / (textScale * 10);
    const float h = (glyph[3] - glyph[1]) * texHeight / (textScale * 10);
    if (c != ' ') {
      Corner corners[6];
      QuadCorners(x, y + h, x + w, y, glyph, corners);
      // Every vertex lies at z = 0 with normal (0, 0, -1).
      for (const Corner& corner : corners) *out++ = {corner.x, corner.y, 0, 0, 0, -1, corner.u, corner.v};
      triangles += 2;
      // Flushes once another quad would not fit. After 86 triangles, which is 258 vertices, 3 * 86
      // + 6 = 264 exceeds 258 and the batch is drawn.
      if (3 * triangles + 6 > capacity) {
        vertexBuffer->Unlock();
        device->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, triangles);
        if (gfx::Failed(vertexBuffer->Lock(0, 0, &out, gfx::LOCK_DISCARD))) return EndDraw();
        triangles = 0;
      }
    }
    x += w;
  }
  vertexBuffer->Unlock();
  if (triangles > 0) device->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, triangles);
  EndDraw();
}
