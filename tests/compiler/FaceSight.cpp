/*
 * Precomputes, for each input face, a unit Newell normal, a plane distance taken as the mean of
 * the corners' dot products with it, unit edge normals and an axis-aligned box. Clear tests a
 * segment against every face and fails at the first face that Blocks it. Blocks rejects cheaply by
 * box, then by both ends lying on one side beyond the margin, then finds the point where the
 * segment meets the plane and checks it against each edge, with the margin as tolerance on every
 * test.
 */
#include "tests/compiler/FaceSight.h"

#include <algorithm>
#include <cmath>

namespace {

using Point = FaceSight::Point;

double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Point Sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Point Unit(const Point& v) {
  const double length = std::sqrt(Dot(v, v));
  // A zero vector from a degenerate outline or a zero-length edge comes back unchanged, so later
  // dot products give zero rather than NaN.
  return length > 0 ? Point{v[0] / length, v[1] / length, v[2] / length} : v;
}

}  // namespace

FaceSight::FaceSight(const std::vector<BspFace>& faces, double margin) : margin_(margin) {
  for (const BspFace& input : faces) {
    Face face;
    for (int i = 0; i < input.vertexCount; ++i) {
      const float* p = input.vertices[i].position;
      face.corners.push_back({p[0], p[1], p[2]});
    }
    // Newell's normal: exact enough in double for any convex outline.
    Point normal = {0, 0, 0};
    const size_t n = face.corners.size();
    for (size_t i = 0; i < n; ++i) {
      const Point& a = face.corners[i];
      const Point& b = face.corners[(i + 1) % n];
      normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
      normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
      normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    face.normal = Unit(normal);
    face.distance = 0;
    for (const Point& c : face.corners) face.distance += Dot(face.normal, c) / double(n);
    // Needs at least one corner per face; the loop below then widens the box over every corner.
    face.boxMin = face.boxMax = face.corners[0];
    for (size_t i = 0; i < n; ++i) {
      const Point edge = Sub(face.corners[(i + 1) % n], face.corners[i]);
      // For corners wound counter-clockwise about the normal, normal × edge points toward the
      // interior: normal +z with edge +x gives +y.
      face.edgeNormals.push_back(Unit(Cross(face.normal, edge)));
      for (int axis = 0; axis < 3; ++axis) {
        face.boxMin[size_t(axis)] = std::min(face.boxMin[size_t(axis)], face.corners[i][size_t(axis)]);
        face.boxMax[size_t(axis)] = std::max(face.boxMax[size_t(axis)], face.corners[i][size_t(axis)]);
      }
    }
    faces_.push_back(face);
  }
}

bool FaceSight::Clear(const Point& p, const Point& q) const {
  for (const Face& face : faces_) {
    if (Blocks(face, p, q)) return false;
  }
  return true;
}

bool FaceSight::Blocks(const Face& face, const Point& p, const Point& q) const {
  for (int axis = 0; axis < 3; ++axis) {
    const size_t a = size_t(axis);
    if (std::max(p[a], q[a]) < face.boxMin[a] - margin_ || std::min(p[a], q[a]) > face.boxMax[a] + margin_) {
      return false;
    }
  }
  const double dp = Dot(face.normal, p) - face.distance;
  const double dq = Dot(face.normal, q) - face.distance;
  if ((dp > margin_ && dq > margin_) || (dp < -margin_ && dq < -margin_)) return false;
  // The point of the segment nearest the plane: the crossing, or an end within the margin.
  Point x = std::fabs(dp) <= margin_ ? p : q;
  if (std::fabs(dp) > margin_ && std::fabs(dq) > margin_) {
    // Both ends lie beyond the margin on opposite sides here, so t is in (0, 1): dp = 2, dq = -6
    // gives t = 0.25.
    const double t = dp / (dp - dq);
    x = {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), p[2] + t * (q[2] - p[2])};
  } else if (std::fabs(dp) <= margin_ && std::fabs(dq) <= margin_) {
    return true;  // the segment runs along the plane: a grazing sight line
  }
  for (size_t i = 0; i < face.corners.size(); ++i) {
    // A point more than the margin outside any edge misses the face; points within the margin of
    // the outline count as hits.
    if (Dot(face.edgeNormals[i], Sub(x, face.corners[i])) < -margin_) return false;
  }
  return true;
}
