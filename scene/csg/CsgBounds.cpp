/*
 * Builds an axis-aligned box around all corners of a tree's polygons and clips polygons of a tree
 * against its six faces, widened by the margin.
 */
#include "scene/csg/CsgBounds.h"

#include <algorithm>
#include <limits>

#include "scene/csg/CsgTree.h"

CsgBounds::CsgBounds(const CsgTree& tree, double margin) : margin_(margin) {
  // With no polygons the box stays inverted, low at +infinity and high at -infinity, so Inside is
  // false for every point.
  std::fill(low_, low_ + 3, std::numeric_limits<double>::infinity());
  std::fill(high_, high_ + 3, -std::numeric_limits<double>::infinity());
  for (const CsgPolygon& polygon : tree.polygons) {
    for (const CsgPlaneTable::Point& p : CsgTree::Corners(polygon)) {
      for (int k = 0; k < 3; ++k) {
        low_[k] = std::min(low_[k], p[k]);
        high_[k] = std::max(high_[k], p[k]);
      }
    }
  }
}

CsgPlaneTable::Plane CsgBounds::Side(int axis, int side) const {
  CsgPlaneTable::Plane plane;
  plane.n[axis] = side;
  // The plane is n·p = w: axis 0, side 1 gives n (1,0,0) and w = high x; side -1 gives n (-1,0,0)
  // and w = -low x, which is the plane x = low.
  plane.w = side > 0 ? high_[axis] : -low_[axis];
  return plane;
}

bool CsgBounds::Inside(const CsgPlaneTable::Point& p) const {
  for (int k = 0; k < 3; ++k)
    if (p[k] < low_[k] - margin_ || p[k] > high_[k] + margin_) return false;
  return true;
}

void CsgBounds::Fence(CsgTree* tree) const {
  for (int i = 0; i < tree->PolygonCount(); ++i) {
    if (tree->deleted[i]) continue;
    CsgPolygon& polygon = tree->polygons[i];
    const std::vector<CsgPlaneTable::Point> corners = CsgTree::Corners(polygon);
    // Polygons whose corners all lie within the margin are left untouched.
    if (std::all_of(corners.begin(), corners.end(), [this](const auto& p) { return Inside(p); })) continue;
    for (int axis = 0; axis < 3 && !tree->deleted[i]; ++axis) {
      for (int side : {-1, 1}) {
        CsgPolygon outside, inside;
        CsgTree::Split(polygon, Side(axis, side), margin_, &outside, &inside);
        if (inside.VertexCount() < 3) {
          // When fewer than three corners remain inside, the polygon is marked removed and the
          // axis loop stops.
          tree->deleted[i] = CsgTree::kRemoved;
          break;
        }
        polygon = std::move(inside);
      }
    }
  }
}
