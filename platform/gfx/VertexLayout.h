#pragma once
#include <cstdint>

namespace gfx {

// Where a vertex format code puts each element: position (XYZ or pre-transformed XYZRHW),
// normal, diffuse, specular, then the texture coordinate sets of two floats. Offsets of
// absent elements are -1.
struct VertexLayout {
  static constexpr uint32_t kMaxTexCoords = 8;

  bool valid = false;
  bool pretransformed = false;
  uint32_t size = 0;
  int32_t normal = -1;
  int32_t diffuse = -1;
  int32_t specular = -1;
  uint32_t texCoordCount = 0;
  int32_t texCoords[kMaxTexCoords] = {};

  static VertexLayout FromFvf(uint32_t fvf);
};

}  // namespace gfx
