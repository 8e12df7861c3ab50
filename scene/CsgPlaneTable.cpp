/*
 * Keeps the distinct planes of one CSG step. Fit computes a Newell plane in double precision, and
 * Find returns a stored plane that the polygon lies on, or appends the polygon's own plane. The
 * on-plane tolerance comes from the largest coordinate, which Magnitude measures.
 */
#include "scene/CsgPlaneTable.h"

#include <algorithm>
#include <cmath>

// Example: corners (0,0,0), (1,0,0) and (0,1,0) sum to n = (0,0,1) of length 1, and the centroid
// gives w = 0; corners counter-clockwise seen from the front make n point there.
bool CsgPlaneTable::Fit(const BrushPolygon& polygon, Plane* plane) {
  const int count = polygon.VertexCount();
  if (count < 3) return false;
  // Corners relative to the first keep the sums small, which keeps them exact longer.
  const Vector3 origin = polygon.Position(0);
  double n[3] = {0, 0, 0}, centre[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const Vector3 a = polygon.Position(i), b = polygon.Position((i + 1) % count);
    const double ax = double(a.x) - origin.x, ay = double(a.y) - origin.y, az = double(a.z) - origin.z;
    const double bx = double(b.x) - origin.x, by = double(b.y) - origin.y, bz = double(b.z) - origin.z;
    n[0] += ay * bz - az * by;
    n[1] += az * bx - ax * bz;
    n[2] += ax * by - ay * bx;
    centre[0] += ax;
    centre[1] += ay;
    centre[2] += az;
  }
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // The negated test also rejects NaN.
  if (!(length > 0) || !std::isfinite(length)) return false;
  for (int k = 0; k < 3; ++k) plane->n[k] = n[k] / length;
  plane->w = plane->n[0] * (centre[0] / count + origin.x) + plane->n[1] * (centre[1] / count + origin.y) +
             plane->n[2] * (centre[2] / count + origin.z);
  return true;
}

CsgPlaneTable::Plane CsgPlaneTable::Through(const Vector3& point, const Vector3& normal) {
  const double length = std::sqrt(double(normal.x) * normal.x + double(normal.y) * normal.y + double(normal.z) * normal.z);
  Plane plane;
  // A zero normal gives the default plane, with n zero and w zero.
  if (!(length > 0)) return plane;
  plane.n[0] = normal.x / length;
  plane.n[1] = normal.y / length;
  plane.n[2] = normal.z / length;
  plane.w = plane.n[0] * point.x + plane.n[1] * point.y + plane.n[2] * point.z;
  return plane;
}

int CsgPlaneTable::Find(const BrushPolygon& polygon, int* side) {
  Plane own;
  *side = 1;
  if (!Fit(polygon, &own)) return -1;
  // The first matching entry wins, scanned in order of insertion.
  for (size_t e = 0; e < planes_.size(); ++e) {
    const Plane& entry = planes_[e];
    const double cosine = own.n[0] * entry.n[0] + own.n[1] * entry.n[1] + own.n[2] * entry.n[2];
    // A sliver can have every corner near a plane it is not parallel to.
    if (std::fabs(cosine) < 0.999) continue;
    bool holds = true;
    // Every corner must lie within onPlane_ of the entry, not just the plane's centre.
    for (int i = 0; i < polygon.VertexCount() && holds; ++i)
      holds = std::fabs(entry.Distance(polygon.Position(i))) <= onPlane_;
    if (!holds) continue;
    *side = cosine < 0 ? -1 : 1;
    return static_cast<int>(e);
  }
  planes_.push_back(own);
  return static_cast<int>(planes_.size()) - 1;
}

// Magnitudes under one count as one; example: 1024 gives 1024 / 2^24, about 6.1e-5.
CsgPlaneTable::CsgPlaneTable(double magnitude) : onPlane_(std::ldexp(std::max(magnitude, 1.0), -24)) {}

// Returns 0 when there are no polygons.
double CsgPlaneTable::Magnitude(const std::vector<BrushPolygon>& polygons) {
  double largest = 0;
  for (const BrushPolygon& polygon : polygons)
    for (const BspVertex& v : polygon.vertices)
      for (float c : v.position) largest = std::max(largest, double(std::fabs(c)));
  return largest;
}
