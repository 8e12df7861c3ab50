/*
 * Keeps one list of planes that the polygons of both brushes are matched to, so that nearly
 * coplanar faces share one entry and one orientation. Fit takes a unit normal from Newell's sum
 * and an offset through the corners' mean, with the largest corner distance as the plane's
 * thickness. Find matches a polygon to a parallel entry its corners lie on, may replace an entry
 * from sealed_ onward with the polygon's own plane, then tries the sealed entries by the looser
 * Flush test, and otherwise appends. Every match is recorded in found_, which Refits and Flush
 * consult later. Meet crosses three entries and snaps the result to a stored corner or edge line.
 * Every tolerance scales with band_, set from the largest coordinate.
 */
#include "scene/csg/CsgPlaneTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<CsgPlaneTable::Point> CsgPlaneTable::Corners(const BrushPolygon& polygon) {
  std::vector<Point> corners;
  for (const BspVertex& v : polygon.vertices) corners.push_back({v.position[0], v.position[1], v.position[2]});
  return corners;
}

namespace {

// Cosine assumes unit normals; the result is then the cosine of the angle between the planes.
double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double Cosine(const CsgPlaneTable::Plane& p, const CsgPlaneTable::Plane& q) {
  return p.n[0] * q.n[0] + p.n[1] * q.n[1] + p.n[2] * q.n[2];
}

// Newell's sum over the corners (twice the area vector) and the corners' sum, both taken
// relative to the first corner: small sums stay exact longer.
void Sums(const std::vector<CsgPlaneTable::Point>& corners, double n[3], double sum[3]) {
  const CsgPlaneTable::Point& origin = corners[0];
  for (int k = 0; k < 3; ++k) n[k] = sum[k] = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const CsgPlaneTable::Point& a = corners[i];
    const CsgPlaneTable::Point& b = corners[(i + 1) % corners.size()];
    const double p[3] = {a[0] - origin[0], a[1] - origin[1], a[2] - origin[2]};
    const double q[3] = {b[0] - origin[0], b[1] - origin[1], b[2] - origin[2]};
    n[0] += p[1] * q[2] - p[2] * q[1];
    n[1] += p[2] * q[0] - p[0] * q[2];
    n[2] += p[0] * q[1] - p[1] * q[0];
    // Fit divides this by the count and adds the first corner back to get the mean; for the unit
    // square (0,0,0) (1,0,0) (1,1,0) (0,1,0), n is (0,0,2), twice the area 1, and the mean is
    // (0.5,0.5,0).
    for (int k = 0; k < 3; ++k) sum[k] += p[k];
  }
}

// The corner that starts the polygon's longest edge; *length receives the edge's length.
size_t LongestEdge(const std::vector<CsgPlaneTable::Point>& corners, double* length) {
  size_t start = 0;
  *length = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const CsgPlaneTable::Point& a = corners[i];
    const CsgPlaneTable::Point& b = corners[(i + 1) % corners.size()];
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    // Written so that a tie keeps the earlier edge and a NaN length is skipped; with all edges of
    // zero length the result is corner 0 with length 0.
    if (!(Length(d) > *length)) continue;
    *length = Length(d);
    start = i;
  }
  return start;
}

// Twice the area over the longest edge: a triangle's width across that edge (twice a strip's).
double Width(const std::vector<CsgPlaneTable::Point>& corners) {
  double n[3], sum[3], longest;
  Sums(corners, n, sum);
  LongestEdge(corners, &longest);
  // For the triangle (0,0,0) (4,0,0) (0,1,0), |n| is 4 and the longest edge is √17 ≈ 4.12, so the
  // width is about 0.97, the height over that edge.
  return Length(n) / longest;
}

// Whether the line of an edge of the convex polygon a parts it from b, seen along the plane's
// normal: their extents across the edge overlap by no more than apart. Two convex polygons that
// no edge of either parts share area.
bool Apart(const std::vector<CsgPlaneTable::Point>& a, const std::vector<CsgPlaneTable::Point>& b,
           const CsgPlaneTable::Plane& plane, double apart) {
  for (size_t i = 0; i < a.size(); ++i) {
    const CsgPlaneTable::Point& p = a[i];
    const CsgPlaneTable::Point& q = a[(i + 1) % a.size()];
    const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    // m = n × d lies in the plane across the edge; projecting onto m/|m| places each corner across
    // the edge's line.
    double m[3] = {plane.n[1] * d[2] - plane.n[2] * d[1], plane.n[2] * d[0] - plane.n[0] * d[2],
                   plane.n[0] * d[1] - plane.n[1] * d[0]};
    const double length = Length(m);
    // An edge of no length, or one along the normal, gives no direction and parts nothing.
    if (!(length > 0)) continue;
    const auto extent = [&](const std::vector<CsgPlaneTable::Point>& corners, double* low, double* high) {
      *low = std::numeric_limits<double>::infinity();
      *high = -*low;
      for (const CsgPlaneTable::Point& c : corners) {
        const double at = (m[0] * c[0] + m[1] * c[1] + m[2] * c[2]) / length;
        *low = std::min(*low, at);
        *high = std::max(*high, at);
      }
    };
    double aLow, aHigh, bLow, bHigh;
    extent(a, &aLow, &aHigh);
    extent(b, &bLow, &bHigh);
    // For a spanning 0..1 and b spanning 0.9..2 with apart 0.2, 1 <= 1.1 holds, so an overlap of
    // 0.1 still counts as apart.
    if (bHigh <= aLow + apart || aHigh <= bLow + apart) return true;
  }
  return false;
}

}  // namespace

bool CsgPlaneTable::Fit(const std::vector<Point>& corners, Plane* plane) {
  const size_t count = corners.size();
  if (count < 3) return false;
  double n[3], sum[3];
  Sums(corners, n, sum);
  const double length = Length(n);
  // A zero, NaN or infinite normal gives no plane; NaN fails the first test.
  if (!(length > 0) || !std::isfinite(length)) return false;
  plane->w = 0;
  for (int k = 0; k < 3; ++k) {
    plane->n[k] = n[k] / length;
    plane->w += plane->n[k] * (sum[k] / count + corners[0][k]);
  }
  plane->thickness = 0;
  // The thickness is 0 for exactly planar corners and grows with how far the polygon bends off its
  // fitted plane.
  for (const Point& p : corners) plane->thickness = std::max(plane->thickness, std::fabs(plane->Distance(p)));
  return true;
}

CsgPlaneTable::Plane CsgPlaneTable::Through(const Vector3& point, const Vector3& normal) {
  const double n[3] = {normal.x, normal.y, normal.z};
  const double length = Length(n);
  Plane plane;
  // A zero normal returns the default Plane untouched.
  if (!(length > 0)) return plane;
  for (int k = 0; k < 3; ++k) plane.n[k] = n[k] / length;
  plane.w = plane.n[0] * point.x + plane.n[1] * point.y + plane.n[2] * point.z;
  return plane;
}

// The absolute value makes opposite-facing planes parallel too.
bool CsgPlaneTable::Parallel(const Plane& p, const Plane& q) { return std::fabs(Cosine(p, q)) >= kParallelCosine; }

bool CsgPlaneTable::Meet(int a, int b, int c, Point* point, bool* atCorner) const {
  int e[3] = {a, b, c};
  std::sort(e, e + 3);
  // Sorting makes the same three entries give the same point whatever order they come in; a
  // repeated entry meets in no single point.
  if (e[0] == e[1] || e[1] == e[2]) return false;
  const Plane& p = planes_[e[0]];
  const Plane& q = planes_[e[1]];
  const Plane& r = planes_[e[2]];
  auto cross = [](const double u[3], const double v[3], double out[3]) {
    out[0] = u[1] * v[2] - u[2] * v[1];
    out[1] = u[2] * v[0] - u[0] * v[2];
    out[2] = u[0] * v[1] - u[1] * v[0];
  };
  double qr[3], rp[3], pq[3];
  cross(q.n, r.n, qr);
  cross(r.n, p.n, rp);
  cross(p.n, q.n, pq);
  const double determinant = p.n[0] * qr[0] + p.n[1] * qr[1] + p.n[2] * qr[2];
  // The determinant is p·(q×r); near zero the three normals nearly share a plane and no single
  // crossing exists.
  if (std::fabs(determinant) < 1e-12) return false;
  // For the planes x=1, y=2, z=3, the crossed normals are the unit axes and the determinant is 1,
  // giving (1,2,3).
  for (int k = 0; k < 3; ++k) (*point)[k] = (p.w * qr[k] + q.w * rp[k] + r.w * pq[k]) / determinant;
  double nearest = kCornerReach;
  const Point met = *point;
  if (atCorner) *atCorner = false;
  for (const Point& corner : corners_) {
    const auto holds = [&](int entry) { return Holds(entry, corner); };
    // Only a stored corner on all three entries, and nearer than kCornerReach to the crossing, may
    // replace it; the nearest one wins.
    if (!std::all_of(e, e + 3, holds)) continue;
    const double d[3] = {corner[0] - met[0], corner[1] - met[1], corner[2] - met[2]};
    if (Length(d) >= nearest) continue;
    nearest = Length(d);
    *point = corner;
    if (atCorner) *atCorner = true;
  }
  // Where two of the planes cross at a very shallow angle along a brush edge that lies on both,
  // the edge's line is where they meet, not their crossing, which may lie far across the face.
  if (nearest < kCornerReach) return true;
  // Here nearest is still kCornerReach, so CrossEdge moves the point only to an edge crossing
  // within that reach; every call measures from met, the raw crossing.
  for (int k = 0; k < 3; ++k) CrossEdge(e[(k + 1) % 3], e[(k + 2) % 3], e[k], met, point, &nearest);
  return true;
}

bool CsgPlaneTable::Holds(int entry, const Point& corner) const {
  return std::fabs(planes_[entry].Distance(corner)) <= OnPlane(planes_[entry], false);
}

void CsgPlaneTable::CrossEdge(int along0, int along1, int across, const Point& met, Point* point,
                              double* nearest) const {
  // Only a pair within the parallel cosine can share an edge whose line is more trustworthy than
  // their crossing.
  if (!Parallel(planes_[along0], planes_[along1])) return;
  std::vector<Point> ends;
  for (const Point& corner : corners_)
    if (Holds(along0, corner) && Holds(along1, corner)) ends.push_back(corner);
  const Plane& cut = planes_[across];
  for (size_t i = 0; i < ends.size(); ++i) {
    for (size_t j = i + 1; j < ends.size(); ++j) {
      // Corners closer than the reach give the edge's line no direction to trust.
      const double edge[3] = {ends[j][0] - ends[i][0], ends[j][1] - ends[i][1], ends[j][2] - ends[i][2]};
      const double a = cut.Distance(ends[i]), b = cut.Distance(ends[j]);
      // Equal distances mean the edge runs parallel to cut and never crosses it.
      if (Length(edge) < kCornerReach || a == b) continue;
      // t interpolates to where the distance to cut is zero: a = 1 and b = -3 give t = 0.25; t
      // outside 0..1 places x on the edge's line beyond its corners.
      const double t = a / (a - b);
      Point x;
      for (int k = 0; k < 3; ++k) x[k] = ends[i][k] + t * edge[k];
      const double d[3] = {x[0] - met[0], x[1] - met[1], x[2] - met[2]};
      if (Length(d) >= *nearest) continue;
      *nearest = Length(d);
      *point = x;
    }
  }
}

int CsgPlaneTable::Find(const std::vector<Point>& corners, int* side) {
  Plane own;
  *side = 1;
  // A polygon with no fitted plane matches nothing; *side stays 1.
  if (!Fit(corners, &own)) return -1;
  const double width = Width(corners);
  for (size_t e = 0; e < planes_.size(); ++e) {
    const Plane& entry = planes_[e];
    // A sliver can have every corner near a plane it is not parallel to.
    if (!Parallel(own, entry)) continue;
    bool holds = true;
    for (size_t i = 0; i < corners.size() && holds; ++i)
      holds = std::fabs(entry.Distance(corners[i])) <= OnPlane(entry, true) + own.thickness;
    const bool refits = Refits(e, own, width);
    // The entry matches when the corners lie on it or when every earlier match lets this polygon's
    // plane replace it.
    if (!holds && !refits) continue;
    // The entry keeps the way it faces, which its polygons' sides were taken against.
    if (refits) planes_[e] = Cosine(own, entry) < 0 ? own.Flipped() : own;
    *side = Cosine(own, planes_[e]) < 0 ? -1 : 1;
    // The match is recorded with its corners and width so later Refits, Flush and SharesArea calls
    // can check against it.
    found_.push_back({e, corners, width});
    return static_cast<int>(e);
  }
  // The sealed entries are reached only after no entry passed the first test, and then by the
  // looser Flush.
  for (size_t e = 0; e < sealed_; ++e) {
    if (!Flush(e, own, corners)) continue;
    *side = Cosine(own, planes_[e]) < 0 ? -1 : 1;
    found_.push_back({e, corners, width});
    return static_cast<int>(e);
  }
  // With no match the polygon's own plane becomes a new entry, and *side stays 1.
  planes_.push_back(own);
  found_.push_back({planes_.size() - 1, corners, width});
  return static_cast<int>(planes_.size()) - 1;
}

bool CsgPlaneTable::FoundOn(size_t e, const Plane& own, double on, double width) const {
  bool any = false;
  for (const Found& found : found_) {
    if (found.entry != e) continue;
    any = true;
    // Any earlier match at least as wide as this polygon forbids replacing the entry; an entry
    // never matched gives false through any.
    if (!(found.width < width)) return false;
    for (const Point& p : found.corners)
      if (std::fabs(own.Distance(p)) > on) return false;
  }
  return any;
}

bool CsgPlaneTable::Refits(size_t e, const Plane& own, double width) const {
  // Only entries from sealed_ onward may be replaced, with the tolerance widened by the entry's
  // own thickness.
  return e >= sealed_ && FoundOn(e, own, OnPlane(own, true) + planes_[e].thickness, width);
}

bool CsgPlaneTable::Flush(size_t e, const Plane& own, const std::vector<Point>& corners) const {
  const Plane& entry = planes_[e];
  const double thickness = own.thickness + entry.thickness;
  const auto within = [&](double roundings) {
    return std::all_of(corners.begin(), corners.end(), [&](const Point& p) {
      return std::fabs(entry.Distance(p)) <= roundings * band_ + thickness;
    });
  };
  if (!Parallel(own, entry) || !within(kFinRoundings)) return false;
  // Corners beyond kNeedleRoundings bands but within kFinRoundings are accepted only over area an
  // earlier match on this entry already covers.
  if (!within(kNeedleRoundings) && !SharesArea(e, corners)) return false;
  // An infinite width passes the width check for every finite recorded width, so only the earlier
  // matches' corner distances decide.
  return within(2) || FoundOn(e, own, 2 * band_ + thickness, std::numeric_limits<double>::infinity());
}

bool CsgPlaneTable::SharesArea(size_t e, const std::vector<Point>& corners) const {
  const double apart = kFinRoundings * band_;
  for (const Found& found : found_)
    if (found.entry == e && !Apart(found.corners, corners, planes_[e], apart) &&
        !Apart(corners, found.corners, planes_[e], apart))
      return true;
  return false;
}

int CsgPlaneTable::FindAcross(const Point& a, const Point& b, int polygon) {
  const Plane& face = planes_[polygon];
  for (size_t e = 0; e < planes_.size(); ++e) {
    const Plane& entry = planes_[e];
    // An existing entry is used when it is not parallel to the face and both ends lie on it.
    if (Parallel(face, entry)) continue;
    const double on = OnPlane(entry, true);
    if (std::fabs(entry.Distance(a)) <= on && std::fabs(entry.Distance(b)) <= on) return static_cast<int>(e);
  }
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  // n = face normal × edge lies in the face, across the edge, so the new plane contains the edge
  // and stands upright on the face.
  const double n[3] = {face.n[1] * d[2] - face.n[2] * d[1], face.n[2] * d[0] - face.n[0] * d[2],
                       face.n[0] * d[1] - face.n[1] * d[0]};
  const double length = Length(n);
  // An edge of no length, or one along the face normal, gives no plane.
  if (!(length > 0)) return -1;
  Plane across;
  for (int k = 0; k < 3; ++k) {
    across.n[k] = n[k] / length;
    // The new plane passes through the edge's midpoint.
    across.w += across.n[k] * (a[k] + b[k]) / 2;
  }
  planes_.push_back(across);
  return static_cast<int>(planes_.size()) - 1;
}

// 2^-24 matches the 24-bit significand of the float coordinates Magnitude reads, so band_ is about
// one rounding of the largest coordinate: magnitude 1000 gives band_ ≈ 6.0e-5 and margin_ ≈
// 2.3e-7; magnitudes below 1 count as 1.
CsgPlaneTable::CsgPlaneTable(double magnitude)
    : band_(std::ldexp(std::max(magnitude, 1.0), -24)), margin_(std::ldexp(std::max(magnitude, 1.0), -32)) {}

double CsgPlaneTable::Magnitude(const std::vector<BrushPolygon>& polygons) {
  // An empty list gives 0, which the constructor raises to 1.
  double largest = 0;
  for (const BrushPolygon& polygon : polygons)
    for (const BspVertex& v : polygon.vertices)
      for (float c : v.position) largest = std::max(largest, double(std::fabs(c)));
  return largest;
}

bool CsgPlaneTable::Thin(const std::vector<Point>& corners, double roundings) const {
  // Fewer than three corners enclose no area and always count as thin.
  if (corners.size() < 3) return true;
  return Width(corners) < roundings * band_;
}

bool CsgPlaneTable::Narrow(const std::vector<Point>& corners, double roundings) const {
  if (corners.size() < 3) return true;
  double longest;
  const size_t start = LongestEdge(corners, &longest);
  const Point& a = corners[start];
  const Point& b = corners[(start + 1) % corners.size()];
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  for (const Point& p : corners) {
    const double q[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double off[3] = {q[1] * d[2] - q[2] * d[1], q[2] * d[0] - q[0] * d[2], q[0] * d[1] - q[1] * d[0]};
    // |q × d| is the corner's distance from the longest edge's line times its length, so comparing
    // against roundings·band_·longest avoids a division; a NaN counts as not narrow.
    if (!(Length(off) < roundings * band_ * longest)) return false;
  }
  return true;
}
