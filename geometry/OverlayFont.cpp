/*
 * Makes a bold TextureFont and keeps it only when its glyph texture builds; the caller owns it.
 */
#include "geometry/OverlayFont.h"

#include "geometry/TextureFont.h"

TextureFont* OverlayFont::Create(gfx::Device* device, uint32_t height) {
  if (!device) return nullptr;
  auto* font = new TextureFont("Arial", height, TextureFont::kBold);
  if (gfx::Failed(font->BuildGlyphTexture(device))) {
    delete font;
    return nullptr;
  }
  font->CreateBuffers();
  return font;
}
