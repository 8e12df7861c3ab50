#pragma once
#include <cstdint>

// A pre-transformed 28-byte vertex (vertex format 0x144: screen position with rhw, diffuse,
// one texture coordinate pair): font glyphs, model billboards and the texture preview.
struct ScreenVertex {
  static constexpr uint32_t kFormat = 0x144;

  float x, y, z, rhw;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);
