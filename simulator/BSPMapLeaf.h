#pragma once
#include <cstdint>
#include <vector>

// A leaf of the compiled map: an empty convex cell with its faces, the offset of its packed
// visibility row, its box (kept, not used) and the map objects that reach into it.
struct BSPMapLeaf {
  int32_t firstFace = 0;
  int32_t endFace = 0;  // exclusive
  int32_t pvsOffset = 0;
  float box[6] = {};
  // Indices into the map's objects, ascending, each at most once.
  std::vector<int32_t> objects;
};
