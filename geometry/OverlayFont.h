#pragma once
#include <cstdint>

namespace gfx {
class Device;
}
class TextureFont;

// The bold "Arial" fonts the views and their overlays label with.
class OverlayFont {
 public:
  // A font with its glyph texture and buffers on the device; null without a device or when
  // the glyph texture cannot be made, so callers skip their labels.
  static TextureFont* Create(gfx::Device* device, uint32_t height);
};
