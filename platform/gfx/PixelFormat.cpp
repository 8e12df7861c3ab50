/*
 * Converts rows of texels between the device's colour formats and 32-bit 0xAARRGGBB pixels.
 * BytesPerPixel picks the path. Four-byte formats are copied whole, and X8R8G8B8 is then forced
 * opaque. Two-byte formats go texel by texel through Unpack16 or Pack16. Each 16-bit texel is read
 * and written with memcpy in host byte order.
 */
#include "platform/gfx/PixelFormat.h"

#include <cstring>

#include "platform/gfx/GfxConstants.h"

namespace gfx::pixel {
namespace {

// Widens an n-bit channel to 8 bits by repeating its top bits, so full scale stays 255.
uint32_t Widen(uint32_t value, int bits) {
  // With 5 bits, 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132; with 6 bits, 63 becomes
  // 252 | 3 = 255.
  uint32_t v = value << (8 - bits);
  return v | (v >> bits);
}

uint32_t Unpack16(uint32_t format, uint16_t t) {
  switch (format) {
    case FMT_R5G6B5:
      // R5G6B5 carries no alpha, so it reads back opaque, and its green keeps six bits.
      return 0xFF000000u | Widen(t >> 11, 5) << 16 | Widen((t >> 5) & 0x3F, 6) << 8 | Widen(t & 0x1F, 5);
    case FMT_A4R4G4B4:
      return Widen(t >> 12, 4) << 24 | Widen((t >> 8) & 0xF, 4) << 16 | Widen((t >> 4) & 0xF, 4) << 8 |
             Widen(t & 0xF, 4);
    default: {  // X1R5G5B5 and A1R5G5B5
      // X1R5G5B5 is always opaque whatever its top bit holds. Any other format reaching this
      // default takes alpha from bit 15, which becomes 0 or 0xFF.
      uint32_t alpha = (format == FMT_X1R5G5B5 || (t & 0x8000)) ? 0xFF000000u : 0;
      return alpha | Widen((t >> 10) & 0x1F, 5) << 16 | Widen((t >> 5) & 0x1F, 5) << 8 | Widen(t & 0x1F, 5);
    }
  }
}

uint16_t Pack16(uint32_t format, uint32_t c) {
  // Packing truncates, so each channel keeps only its top bits: an alpha of 0x7F packs to 0 in the
  // one-bit layout, and 0x80 packs to 1.
  uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  switch (format) {
    case FMT_R5G6B5:
      return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    case FMT_A4R4G4B4:
      return static_cast<uint16_t>((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    default:
      // X1R5G5B5 is written in the same layout, so its bit 15 gets alpha's top bit, which Unpack16
      // ignores for that format.
      return static_cast<uint16_t>((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
  }
}

}  // namespace

uint32_t BytesPerPixel(uint32_t format) {
  switch (format) {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8:
      return 4;
    case FMT_R5G6B5:
    case FMT_A4R4G4B4:
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5:
      return 2;
    default:
      return 0;
  }
}

bool HasAlpha(uint32_t format) {
  return format == FMT_A8R8G8B8 || format == FMT_A4R4G4B4 || format == FMT_A1R5G5B5;
}

// Blocks of a fixed length let the compiler work on whole vectors; the rest goes one by one.
void SetOpaque(uint32_t* pixels, uint32_t count) {
  constexpr uint32_t kBlock = 16;
  uint32_t* const end = pixels + count;
  // With count 35, two blocks of 16 run here and the last three pixels go through the tail loop.
  for (; end - pixels >= kBlock; pixels += kBlock)
    for (uint32_t k = 0; k < kBlock; ++k) pixels[k] |= 0xFF000000u;
  for (; pixels < end; ++pixels) *pixels |= 0xFF000000u;
}

void ToArgb(uint32_t format, const uint8_t* source, uint32_t count, uint32_t* target) {
  if (BytesPerPixel(format) == 4) {
    // Both four-byte formats already hold 0xAARRGGBB, so a copy is enough, and only X8R8G8B8 needs
    // its alpha byte set.
    std::memcpy(target, source, count * 4u);
    if (format == FMT_X8R8G8B8) SetOpaque(target, count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t t;
    std::memcpy(&t, source + 2 * i, 2);
    target[i] = Unpack16(format, t);
  }
}

void FromArgb(uint32_t format, const uint32_t* source, uint32_t count, uint8_t* target) {
  if (BytesPerPixel(format) == 4) {
    std::memcpy(target, source, count * 4u);
    if (format == FMT_X8R8G8B8)
      for (uint32_t i = 0; i < count; ++i) target[4 * i + 3] = 0xFF;
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t t = Pack16(format, source[i]);
    std::memcpy(target + 2 * i, &t, 2);
  }
}

}  // namespace gfx::pixel
