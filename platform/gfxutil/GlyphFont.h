#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace gfxutil {

// A font for rasterising text into 32-bit images, in place of the system's GDI text: a face
// by name ("Arial" comes out as Liberation Sans, "MS Sans Serif" as a sans face with stable
// metrics), bold and italic, anti-aliased grey coverage. Heights are pixels as GDI takes
// them: negative for the character height (the em size), positive for the cell height.
class GlyphFont {
 public:
  GlyphFont(const std::string& faceName, int height, bool bold, bool italic);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  // The GDI height for a size in points at 96 dots per inch, times scale: -round(points x
  // 96 x scale / 72).
  static int HeightForPoints(int points, float scale = 1.0f);

  // Height of a line of text: ascent plus descent.
  int CellHeight() const;
  int Ascent() const;
  // Width a one-character string advances the pen, and that of a string.
  int Advance(char c) const;
  int TextWidth(const std::string& text) const;
  // Paints text white on black with the top-left of its cell at (x, y) into width x height
  // pixels 0xAARRGGBB (rows pitch bytes apart), first filling the text's cell black; the
  // coverage is in every colour channel. Pixels outside the image are left alone.
  void Draw(uint32_t* pixels, int width, int height, int pitch, int x, int y, const std::string& text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gfxutil
