// Queries on the built tree, for the compile's later steps and the preview: whether a segment
// stays in empty space (the lighting's line of sight), whether a point keeps a distance from
// solid space, which leaf holds a point (placing objects, the preview's camera) and which
// leaves a leaf's packed set names. They read the tree and the visibility bytes and change
// nothing.
#include "compiler/BspCompiler.h"

#include "geometry/BspMapFormat.h"

bool BspCompiler::SegmentClear(Vector3 p, Vector3 q, int32_t node) const {
  if (!HasTree()) return true;
  return SegmentWalk(p, q, node, nullptr);
}

// Both ends are classed against the node's plane. A segment that crosses it is cut there, and each
// piece walks its own side. Any other segment goes to one side whole. A front leaf is empty space,
// so there only leafClear can block.
bool BspCompiler::SegmentWalk(const Vector3& p, const Vector3& q, int32_t node, const LeafTest& leafClear) const {
  const BspNode& record = nodes[size_t(node)];
  const BspPlane& plane = planes[size_t(record.plane)];
  const float pa[3] = {p.x, p.y, p.z}, qa[3] = {q.x, q.y, q.z};
  const int32_t sp = PointSide(pa, plane), sq = PointSide(qa, plane);
  const bool solidBehind = record.back == BspMapFormat::kSolid;
  auto frontLeafClear = [&] { return !leafClear || leafClear(record.front); };
  const bool crossing = (sp == kFront && sq == kBack) || (sp == kBack && sq == kFront);
  if (crossing) {
    if (solidBehind) return false;
    // x starts at p, so cut has a value whatever IntersectEdge answers.
    float x[3] = {pa[0], pa[1], pa[2]}, t = 0;
    IntersectEdge(pa, qa, plane.point, plane.normal, x, &t);
    const Vector3 cut(x[0], x[1], x[2]);
    const Vector3& frontEnd = sp == kFront ? p : q;
    const Vector3& backEnd = sp == kFront ? q : p;
    // The front piece ends in a leaf, so only the leaf test is left for it; the back piece still
    // walks the back subtree.
    if (record.frontIsLeaf) return frontLeafClear() && SegmentWalk(backEnd, cut, record.back, leafClear);
    return SegmentWalk(frontEnd, cut, record.front, leafClear) && SegmentWalk(backEnd, cut, record.back, leafClear);
  }
  // Both ends on the plane, or one end in front and the other on or in front: the segment stays on
  // the front side. For example, sp kFront and sq kOn takes this branch.
  if ((sp == kOn && sq == kOn) || sp == kFront || sq == kFront) {
    return record.frontIsLeaf ? frontLeafClear() : SegmentWalk(p, q, record.front, leafClear);
  }
  // Here one end is behind and the other is behind or on the plane, so solid behind blocks it.
  return !solidBehind && SegmentWalk(p, q, record.back, leafClear);
}

bool BspCompiler::OffsetSegmentClear(Vector3 point, float length, int32_t node) const {
  if (!HasTree()) return true;
  const BspNode& record = nodes[size_t(node)];
  const BspPlane& plane = planes[size_t(record.plane)];
  const float p[3] = {point.x, point.y, point.z};
  const int32_t sp = PointSide(p, plane);
  // A point 2 in front with length 5 steps 5 against the normal and lands 3 behind. That is a
  // crossing, so the answer is false when the back is solid.
  const float step = sp == kBack ? length : -length;
  const float q[3] = {p[0] + step * plane.normal[0], p[1] + step * plane.normal[1], p[2] + step * plane.normal[2]};
  const int32_t sq = PointSide(q, plane);
  const bool solidBehind = record.back == BspMapFormat::kSolid;
  auto front = [&] { return record.frontIsLeaf || OffsetSegmentClear(point, length, record.front); };
  auto back = [&] { return !solidBehind && OffsetSegmentClear(point, length, record.back); };
  if ((sp == kFront && sq == kBack) || (sp == kBack && sq == kFront)) {
    if (solidBehind) return false;
    // Both sides recurse on the original point, not on a cut piece. A front leaf counts as clear,
    // so then only the back decides.
    return record.frontIsLeaf ? back() : front() && back();
  }
  if ((sp == kOn && sq == kOn) || sp == kFront || sq == kFront) return front();
  return back();
}

int32_t BspCompiler::LeafOfPoint(const Vector3& point) const {
  if (!HasTree()) return -1;
  const float p[3] = {point.x, point.y, point.z};
  int32_t node = 0;
  for (;;) {
    const BspNode& record = nodes[size_t(node)];
    // A point on the plane counts as in front. The loop ends only at a front leaf or at solid
    // behind.
    if (PointSide(p, planes[size_t(record.plane)]) != BspMapFormat::kBack) {
      if (record.frontIsLeaf) return record.front;
      node = record.front;
    } else {
      if (record.back == BspMapFormat::kSolid) return -1;
      node = record.back;
    }
  }
}

std::vector<int32_t> BspCompiler::LeavesSeenFrom(const Vector3& point) const {
  if (!HasTree()) return {};
  return BspMapFormat::LeavesSeenFrom(LeafOfPoint(point), leafCount,
                                      [this](int32_t leaf) { return VisibleLeaves(leaf); });
}

std::vector<int32_t> BspCompiler::VisibleLeaves(int32_t leaf) const {
  std::vector<uint8_t> bits;
  const size_t offset = size_t(leaves[size_t(leaf)].pvsOffset);
  // An offset past the end of pvs leaves bits empty, and the loop below then answers no leaves.
  if (offset <= pvs.size()) BspMapFormat::UnpackLeafSet(pvs.data() + offset, pvs.size() - offset, leafCount, bits);
  std::vector<int32_t> result;
  for (int32_t i = 0; i < leafCount && !bits.empty(); ++i) {
    if (TestBit(bits.data(), i)) result.push_back(i);
  }
  return result;
}
