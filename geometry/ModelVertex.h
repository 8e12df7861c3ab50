#pragma once
#include <cstdint>

// The 48-byte vertex of model buffers (vertex format 0x2D2: position, normal, diffuse,
// specular, two texture coordinate pairs), shared by the draw queue and the classes that
// rewrite model buffers.
struct ModelVertex {
  static constexpr uint32_t kFormat = 0x2D2;

  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse;
  uint32_t specular;
  float tu0, tv0;
  float tu1, tv1;
};
static_assert(sizeof(ModelVertex) == 48);
