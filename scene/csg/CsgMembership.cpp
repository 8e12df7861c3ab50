/*
 * Tells which side of a brush's surface a point lies on from the brush's faces alone: each face is
 * fanned into triangles from its first corner, and the signed solid angles they span from the
 * point add up to the winding number. Inside gives -1 when the point is within the clearance of
 * any face, since the sum cannot be trusted there. Where samples a piece, and Review overwrites
 * the clip's state of each unsplit piece whose samples all agree.
 */
#include "scene/csg/CsgMembership.h"

#include <cmath>

#include "scene/csg/CsgTree.h"

namespace {

using Point = CsgPlaneTable::Point;

Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Length(const Point& a) { return std::sqrt(Dot(a, a)); }

// The solid angle the triangle a b c spans seen from the origin, signed by its winding.
double SolidAngle(const Point& a, const Point& b, const Point& c) {
  // Doubling atan2 of the triple product over this denominator gives the signed angle; for a, b, c
  // the three unit axes both are 1, atan2 gives π/4, and the triangle spans π/2, an eighth of 4π.
  const double la = Length(a), lb = Length(b), lc = Length(c);
  const double numerator = Dot(a, Cross(b, c));
  const double denominator = la * lb * lc + Dot(a, b) * lc + Dot(a, c) * lb + Dot(b, c) * la;
  return 2 * std::atan2(numerator, denominator);
}

// The distance of p from the segment a b.
double SegmentDistance(const Point& p, const Point& a, const Point& b) {
  const Point d = Minus(b, a);
  const double dd = Dot(d, d);
  // t is clamped to 0..1 so the nearest point lies on the segment itself; a segment of zero length
  // measures from a.
  const double t = dd > 0 ? std::fmin(1, std::fmax(0, Dot(Minus(p, a), d) / dd)) : 0;
  return Length(Minus(p, {a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]}));
}

}  // namespace

CsgMembership::CsgMembership(const CsgTree& tree, double clearance) : clearance_(clearance) {
  for (const CsgPolygon& polygon : tree.polygons) {
    Face face{CsgTree::Corners(polygon), {}};
    // A polygon with fewer than three corners or no area fits no plane and is left out of the
    // winding sum.
    if (CsgPlaneTable::Fit(face.corners, &face.plane)) faces_.push_back(std::move(face));
  }
}

double CsgMembership::Winding(const Point& p) const {
  double sum = 0;
  for (const Face& face : faces_) {
    const std::vector<Point>& c = face.corners;
    const Point origin = Minus(c[0], p);
    // Over a closed surface wound one way these sum to ±4π from inside and to 0 from outside.
    for (size_t i = 1; i + 1 < c.size(); ++i) sum += SolidAngle(origin, Minus(c[i], p), Minus(c[i + 1], p));
  }
  return sum / (4 * M_PI);
}

bool CsgMembership::Near(const Point& p, const Face& face) const {
  const CsgPlaneTable::Plane& plane = face.plane;
  const double height = plane.Distance(p);
  if (std::fabs(height) >= clearance_) return false;
  const Point n = {plane.n[0], plane.n[1], plane.n[2]};
  const Point foot = {p[0] - height * n[0], p[1] - height * n[1], p[2] - height * n[2]};
  const std::vector<Point>& corners = face.corners;
  bool within = true;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point& a = corners[i];
    const Point& b = corners[(i + 1) % corners.size()];
    if (SegmentDistance(p, a, b) < clearance_) return true;
    // The foot counts as over the face only if it lies on the same side, seen along n, of every
    // edge.
    within = within && Dot(Cross(Minus(b, a), Minus(foot, a)), n) >= 0;
  }
  return within;
}

int CsgMembership::Inside(const Point& p) const {
  for (const Face& face : faces_)
    if (Near(p, face)) return -1;
  // Either sign counts as inside; 0.5 lies halfway between outside (0) and inside (1).
  return std::fabs(Winding(p)) > 0.5 ? 1 : 0;
}

int CsgMembership::Where(const std::vector<Point>& corners) const {
  Point centre = {0, 0, 0};
  for (const Point& c : corners)
    for (int k = 0; k < 3; ++k) centre[k] += c[k] / corners.size();
  // The centre and points halfway from it to each corner: a piece that reaches through a face
  // has samples on both sides of it, or near it.
  int where = Inside(centre);
  for (const Point& c : corners) {
    if (where < 0) break;
    const int here = Inside({(c[0] + centre[0]) / 2, (c[1] + centre[1]) / 2, (c[2] + centre[2]) / 2});
    // One differing sample, such as an outside midpoint beside an inside centre, makes the piece
    // -1 and ends the loop.
    if (here != where) where = -1;
  }
  return where;
}

void CsgMembership::Review(CsgTree* pieces, bool keepOutside) const {
  for (int i = 0; i < pieces->PolygonCount(); ++i) {
    const int state = pieces->deleted[i];
    if (state == CsgTree::kSplit) continue;
    const int where = Where(CsgTree::Corners(pieces->polygons[i]));
    // Pieces near a face, and split polygons above, keep the state the clip gave them.
    if (where < 0) continue;
    const bool keep = keepOutside ? where == 0 : where == 1;
    pieces->deleted[i] = keep ? CsgTree::kKept : CsgTree::kRemoved;
  }
}
