#pragma once
#include <cstdint>

#include "platform/gfx/Result.h"

namespace gfx {
class Device;
class Texture;
class VertexBuffer;
}  // namespace gfx

// Text in a 3D view: the printable ASCII characters of a font rendered once into a glyph
// texture, then strings drawn as alpha-blended screen-space quads through a small dynamic
// vertex buffer, with the states they need recorded in a state block and the caller's
// states put back afterwards.
class TextureFont {
 public:
  // Construction flags.
  enum : uint32_t { kBold = 1, kItalic = 2, kDepthTest = 4 };
  // Drawing flags.
  enum : uint32_t { kCentered = 1, kTwoSided = 2, kFiltered = 4 };

  static constexpr int kVertexCapacity = 300;
  static constexpr uint32_t kBufferSize = 8400;  // 300 vertices of 28 bytes

  TextureFont(const char* fontName, uint32_t height, uint32_t flags);
  ~TextureFont();
  TextureFont(const TextureFont&) = delete;
  TextureFont& operator=(const TextureFont&) = delete;

  // Renders the glyph texture; the result of the failing step, else 0.
  gfx::Result BuildGlyphTexture(gfx::Device* device);
  // The vertex buffer and the two state blocks.
  void CreateBuffers();
  void ReleaseBuffers();
  void ReleaseTexture();

  // Draws text with its top-left corner at (x, y) in pixels; kFiltered filters linearly.
  void DrawText(float x, float y, uint32_t colour, const char* text, uint32_t drawFlags);
  // As DrawText, also giving the extent: from x to the end of the last character, and the
  // last character's height (0 and 0 for an empty text).
  gfx::Result DrawTextMeasured(float x, float y, uint32_t colour, const char* text, float* width, float* height);

  struct Size {
    long cx, cy;
  };
  gfx::Result GetTextExtent(const char* text, Size* extent);
  // As DrawText in viewport-relative units (-1 .. 1 across the viewport).
  void DrawTextScaled(float x, float y, float z, float xScale, float yScale, uint32_t colour, const char* text,
                      uint32_t drawFlags);
  // The text as quads in model space, in the plane z = 0.
  void DrawText3D(const char* text, uint32_t drawFlags);

  uint32_t GetTextureWidth() const { return texWidth; }
  uint32_t GetTextureHeight() const { return texHeight; }
  float GetTextScale() const { return textScale; }
  gfx::Texture* GetTexture() const { return texture; }
  gfx::VertexBuffer* GetVertexBuffer() const { return vertexBuffer; }
  // Left, top, right, bottom of the glyph of code c (32 .. 127) in texture coordinates.
  const float* GetGlyph(int c) const { return texCoords[c - 32]; }

 private:
  // The vertices of the quads of text, drawn in batches of at most 100 triangles.
  struct Pen;
  void BeginDraw(uint32_t drawFlags);
  void EndDraw();
  void DrawQuads(float x, float y, float z, float xFactor, float yFactor, float lineHeight, uint32_t colour,
                 const char* text, float* lastWidth, float* lastHeight, float* rightmost);
  float LineHeight() const;

  char fontName[80];
  uint32_t height;
  uint32_t flags;
  gfx::Device* device = nullptr;
  gfx::Texture* texture = nullptr;
  gfx::VertexBuffer* vertexBuffer = nullptr;
  uint32_t texWidth = 0;
  uint32_t texHeight = 0;
  float textScale = 1.0f;
  float texCoords[96][4] = {};
  uint32_t savedStateBlock = 0;
  uint32_t drawStateBlock = 0;
};
