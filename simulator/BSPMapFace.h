#pragma once
#include <cstdint>
#include <vector>

#include "scene/BspVertex.h"

// A face of the compiled map with its own vertices and triangle indices (face-local), and
// where they were placed in the map's shared vertex and index buffers.
struct BSPMapFace {
  std::vector<BspVertex> vertices;
  std::vector<uint16_t> indices;
  float normal[3] = {};
  // A texture id of the simulator's table (0: none); translated from the map's own ids.
  int16_t texture = 0;
  // 65535: the face has no light map.
  uint16_t lightmap = 0;
  // The face's first vertex and first index in the shared buffers; 32-bit so that maps
  // past 65,535 vertices or indices still draw.
  uint32_t baseVertex = 0;
  uint32_t startIndex = 0;
};
