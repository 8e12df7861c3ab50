#pragma once
#include <cstdint>

// A node of the compiled tree: its plane splits space; the front child is a leaf or a node,
// the back child a node or solid space (-1).
struct BspNode {
  uint8_t frontIsLeaf;
  int32_t plane;  // index into the plane array
  int32_t front;  // leaf index when frontIsLeaf, else node index
  int32_t back;   // node index, or -1 for solid space
  float boxMin[3];
  float boxMax[3];  // bounds of all faces that reached the node
};
