#pragma once
#include <cstdint>
#include <vector>

// A convex empty region of the compiled tree with the faces that bound it.
struct BspLeaf {
  int32_t firstFace;
  int32_t endFace;  // faces[firstFace] up to, not including, faces[endFace]
  // First the indices of the leaf's portals; from the visibility pass on, the indices of the
  // directed portals that lead out of the leaf. Grows as needed.
  std::vector<int32_t> portals;
  int32_t portalCount;
  int32_t pvsOffset;  // byte offset of the leaf's packed set
  float boxMin[3];
  float boxMax[3];
  // Indices into the compiler's object table; objectCapacity 0 means no list yet. The list
  // grows 10 entries at a time.
  std::vector<int32_t> objects;
  int32_t objectCount;
  int32_t objectCapacity;
};
