#pragma once
#include <cstdint>

#include "scene/BspVertex.h"

// A convex face of the map compiler: vertices in order around the face, drawn as the
// triangle fan (0, 1, 2), (0, 2, 3) ... The vertex and index arrays are owned by the face and
// allocated with new[].
struct BspFace {
  BspVertex* vertices = nullptr;
  float normal[3] = {0, 0, 0};  // unit length
  uint16_t vertexCount = 0;
  uint16_t indexCount = 0;  // 3 x (vertexCount - 2)
  uint16_t* indices = nullptr;
  BspFace* next = nullptr;  // link of the compiler's build lists
  int32_t usedAsSplitter = 0;
  uint16_t texture = 0;   // texture id of the texture table
  uint16_t lightmap = 0;  // light-map index; 65535 where none could be made
};
