#pragma once
#include <cstdint>

// A node of the compiled map's tree. Points on the front side of the plane, or on it, go to
// the front child; the others to the back child, where -1 is solid space.
struct BSPMapNode {
  uint8_t frontIsLeaf = 0;
  int32_t plane = 0;
  // A leaf index when frontIsLeaf is set, else a node index.
  int32_t front = 0;
  int32_t back = -1;
};
