#pragma once
#include <cstdint>

// A pre-transformed 20-byte vertex with a colour (vertex format XYZRHW | DIFFUSE): the lines and
// quads the views draw over the scene in screen pixels.
struct OverlayVertex {
  static constexpr uint32_t kFormat = 0x044;

  float x, y, z, rhw;
  uint32_t colour;
};
static_assert(sizeof(OverlayVertex) == 20);
