#include "compiler/NodeRegions.h"

#include <algorithm>

#include "compiler/BspMath.h"
#include "geometry/BspMapFormat.h"

namespace {

constexpr float kEmpty = 1e30f;

bool IsEmpty(const NodeRegions::Box& box) { return box.min[0] > box.max[0]; }

void Grow(NodeRegions::Box& box, const float p[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    box.min[axis] = std::min(box.min[axis], p[axis]);
    box.max[axis] = std::max(box.max[axis], p[axis]);
  }
}

}  // namespace

void NodeRegions::Compute(const std::vector<BspNode>& nodes, const std::vector<BspPlane>& planes, int32_t lastNode) {
  const Box empty{{kEmpty, kEmpty, kEmpty}, {-kEmpty, -kEmpty, -kEmpty}};
  // Down the tree: the bounds of each node's space. Children have higher indices than their
  // parent.
  std::vector<Box> space(size_t(lastNode) + 1, empty);
  bspmath::Copy(nodes[0].boxMin, space[0].min);
  bspmath::Copy(nodes[0].boxMax, space[0].max);
  for (int32_t i = 0; i <= lastNode; ++i) {
    const BspNode& node = nodes[size_t(i)];
    if (IsEmpty(space[size_t(i)])) continue;
    const BspPlane& plane = planes[size_t(node.plane)];
    if (!node.frontIsLeaf) space[size_t(node.front)] = Clip(space[size_t(i)], plane, true);
    if (node.back != BspMapFormat::kSolid) space[size_t(node.back)] = Clip(space[size_t(i)], plane, false);
  }
  // Up the tree: the bounds of the leaves below each node, leaving out its solid space.
  boxes_.assign(space.size(), empty);
  for (int32_t i = lastNode; i >= 0; --i) {
    const BspNode& node = nodes[size_t(i)];
    Box& box = boxes_[size_t(i)];
    if (IsEmpty(space[size_t(i)])) continue;
    box = node.frontIsLeaf ? Clip(space[size_t(i)], planes[size_t(node.plane)], true) : boxes_[size_t(node.front)];
    if (node.back != BspMapFormat::kSolid && !IsEmpty(boxes_[size_t(node.back)])) {
      Grow(box, boxes_[size_t(node.back)].min);
      Grow(box, boxes_[size_t(node.back)].max);
    }
  }
}

bool NodeRegions::Get(int32_t node, Box& box) const {
  if (node < 0 || size_t(node) >= boxes_.size() || IsEmpty(boxes_[size_t(node)])) return false;
  box = boxes_[size_t(node)];
  return true;
}

// The kept part of a box is a convex solid whose corners are the box corners on the kept
// side and the points where the box's edges cross the plane (moved out by the band).
NodeRegions::Box NodeRegions::Clip(const Box& box, const BspPlane& plane, bool front) {
  float corners[8][3], kept[8];
  const float planeDistance = bspmath::Dot(plane.point, plane.normal);
  for (int c = 0; c < 8; ++c) {
    for (int axis = 0; axis < 3; ++axis) corners[c][axis] = (c >> axis & 1) ? box.max[axis] : box.min[axis];
    const float d = bspmath::Dot(corners[c], plane.normal) - planeDistance;
    kept[c] = (front ? d : -d) + BspMapFormat::kOnPlaneBand;
  }
  Box result{{kEmpty, kEmpty, kEmpty}, {-kEmpty, -kEmpty, -kEmpty}};
  for (int c = 0; c < 8; ++c) {
    if (kept[c] >= 0) Grow(result, corners[c]);
    for (int axis = 0; axis < 3; ++axis) {
      const int other = c | 1 << axis;
      if (other == c || (kept[c] >= 0) == (kept[other] >= 0)) continue;
      const float t = kept[c] / (kept[c] - kept[other]);
      float crossing[3];
      for (int k = 0; k < 3; ++k) crossing[k] = corners[c][k] + t * (corners[other][k] - corners[c][k]);
      Grow(result, crossing);
    }
  }
  return result;
}
