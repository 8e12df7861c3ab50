#pragma once
#include <cstdint>
#include <vector>

#include "compiler/BspNode.h"
#include "geometry/BspPlane.h"

// Bounds of the empty space below each node of the tree. A node's own box holds only the
// faces that reached it, but the leaves below it are bounded by the planes above it and can
// run on well past those faces (in a turned map a thin leaf does so readily); a portal
// square sized by the faces alone then misses part of the opening between two leaves. The
// bounds of each node's space start from the root's box and are narrowed, node by node, to
// the side of each plane the child lies on; the bounds of a node's leaves, gathered back up
// the tree, leave out the solid space behind its planes.
class NodeRegions {
 public:
  struct Box {
    float min[3];
    float max[3];
  };

  void Compute(const std::vector<BspNode>& nodes, const std::vector<BspPlane>& planes, int32_t lastNode);
  // The bounds of the leaves below a node; false when they were not computed or are empty.
  bool Get(int32_t node, Box& box) const;

 private:
  // The bounds of the part of the box on the front of the plane (band included), or on its
  // back.
  static Box Clip(const Box& box, const BspPlane& plane, bool front);

  std::vector<Box> boxes_;
};
