#include "tests/scene/SolidJudge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace solid {

namespace {

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point operator*(Point a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point Cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Point a) { return std::sqrt(Dot(a, a)); }

// Twice the area vector of a face (Newell's sum, exact for planar faces).
Point AreaVector(const Face& face) {
  Point sum;
  for (size_t i = 0; i < face.size(); ++i) sum = sum + Cross(face[i], face[(i + 1) % face.size()]);
  return sum;
}

Point Centroid(const Face& face) {
  Point sum;
  for (const Point& p : face) sum = sum + p;
  return sum * (1.0 / face.size());
}

// The solid angle of the triangle seen from p (Van Oosterom and Strackee).
double SolidAngle(Point p, Point a, Point b, Point c) {
  a = a - p;
  b = b - p;
  c = c - p;
  const double la = Length(a), lb = Length(b), lc = Length(c);
  const double numerator = Dot(a, Cross(b, c));
  const double denominator = la * lb * lc + Dot(a, b) * lc + Dot(a, c) * lb + Dot(b, c) * la;
  return 2 * std::atan2(numerator, denominator);
}

// How often the surface winds around p: 1 inside a closed outward surface, 0 outside.
double Winding(const Surface& surface, Point p) {
  double sum = 0;
  for (const Face& face : surface)
    for (size_t k = 1; k + 1 < face.size(); ++k) sum += SolidAngle(p, face[0], face[k], face[k + 1]);
  return sum / (4 * M_PI);
}

// A plane n.p = w with n of unit length, the front where n points.
struct Plane {
  Point n;
  double w = 0;
  // Within 1e-9 counts as on the plane, so that faces lying on it are recognised.
  double Distance(Point p) const {
    const double d = Dot(n, p) - w;
    return std::fabs(d) < 1e-9 ? 0 : d;
  }
  bool Holds(const Face& face) const {
    return std::all_of(face.begin(), face.end(), [this](Point p) { return Distance(p) == 0; });
  }
};

Plane PlaneOf(const Face& face) {
  const Point area = AreaVector(face);
  const Point n = area * (1 / Length(area));
  return {n, Dot(n, Centroid(face))};
}

// Keeps the part of the face behind the plane; new corners are recorded in cut.
Face ClipFace(const Face& face, const Plane& plane, std::vector<Point>* cut) {
  Face out;
  for (size_t i = 0; i < face.size(); ++i) {
    const Point a = face[i], b = face[(i + 1) % face.size()];
    const double da = plane.Distance(a), db = plane.Distance(b);
    if (da <= 0) out.push_back(a);
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      const Point hit = a + (b - a) * (da / (da - db));
      out.push_back(hit);
      cut->push_back(hit);
    } else if (da == 0) {
      cut->push_back(a);
    }
  }
  return out.size() >= 3 ? out : Face();
}

// The convex polygon through points lying on the plane, wound to face along its normal.
Face Cap(std::vector<Point> points, const Plane& plane) {
  if (points.size() < 3) return {};
  const Point centre = Centroid(points);
  const Point u0 = std::fabs(plane.n.x) < 0.6 ? Point{1, 0, 0} : Point{0, 1, 0};
  const Point u = Cross(plane.n, u0) * (1 / Length(Cross(plane.n, u0)));
  const Point v = Cross(plane.n, u);
  std::sort(points.begin(), points.end(), [&](Point a, Point b) {
    return std::atan2(Dot(a - centre, v), Dot(a - centre, u)) < std::atan2(Dot(b - centre, v), Dot(b - centre, u));
  });
  return points;
}

// Cuts a closed convex solid by the plane, keeping what lies behind it.
Surface ClipSolid(const Surface& surface, const Plane& plane) {
  // Nothing, or nothing but a flat piece, lies behind the plane.
  double depth = 0;
  for (const Face& face : surface)
    for (Point p : face) depth = std::max(depth, -plane.Distance(p));
  if (depth == 0) return {};
  Surface out;
  std::vector<Point> cut;
  for (const Face& face : surface) {
    Face part = ClipFace(face, plane, &cut);
    // What is left of a face on the plane is part of the cap; taken as a face of its own, a
    // sliver of crossings would stand in for the whole cap.
    if (!part.empty() && !plane.Holds(part)) out.push_back(std::move(part));
  }
  Face cap = Cap(cut, plane);
  if (!cap.empty() && !out.empty()) out.push_back(std::move(cap));
  return out;
}

// The parameter interval along the edge a..b that the other edge c..d covers running the
// other way, staying within tolerance of the edge's line over that interval; false when none.
bool Opposite(Point a, Point b, Point c, Point d, double tolerance, double* from, double* to) {
  const double length = Length(b - a);
  const Point u = (b - a) * (1 / length);
  const double sc = Dot(c - a, u), sd = Dot(d - a, u);
  if (sd >= sc) return false;
  *from = std::max(0.0, sd);
  *to = std::min(length, sc);
  if (*to <= *from) return false;
  for (double s : {*from, *to}) {
    const Point p = c + (d - c) * ((sc - s) / (sc - sd));
    const Point off = (p - a) - u * Dot(p - a, u);
    if (Length(off) > tolerance) return false;
  }
  return true;
}

}  // namespace

Surface FromPolygons(const std::vector<BrushPolygon>& polygons) {
  Surface out;
  for (const BrushPolygon& polygon : polygons) {
    Face face;
    for (const BspVertex& v : polygon.vertices) face.push_back({v.position[0], v.position[1], v.position[2]});
    out.push_back(std::move(face));
  }
  return out;
}

double UnmatchedEdgeLength(const Surface& surface, double tolerance) {
  double unmatched = 0;
  for (const Face& face : surface) {
    for (size_t i = 0; i < face.size(); ++i) {
      const Point a = face[i], b = face[(i + 1) % face.size()];
      const double length = Length(b - a);
      if (length <= tolerance) continue;
      std::vector<std::pair<double, double>> cover;
      for (const Face& other : surface)
        for (size_t k = 0; k < other.size(); ++k) {
          double from, to;
          if (Opposite(a, b, other[k], other[(k + 1) % other.size()], tolerance, &from, &to))
            cover.emplace_back(from, to);
        }
      std::sort(cover.begin(), cover.end());
      double reached = 0;
      for (const auto& [from, to] : cover) {
        if (from > reached + tolerance) unmatched += from - reached;
        reached = std::max(reached, to);
      }
      if (length > reached + tolerance) unmatched += length - reached;
    }
  }
  return unmatched;
}

double Volume(const Surface& surface) {
  double sum = 0;
  for (const Face& face : surface)
    for (size_t k = 1; k + 1 < face.size(); ++k) sum += Dot(face[0], Cross(face[k], face[k + 1]));
  return sum / 6;
}

double Area(const Surface& surface) {
  double sum = 0;
  for (const Face& face : surface) sum += Length(AreaVector(face)) / 2;
  return sum;
}

double MisorientedArea(const Surface& surface) {
  // Each face is probed just off the centre of its largest fan triangle, a point that lies
  // on the face even when rounding left its corners slightly off one plane, so the step can
  // stay far below the thinnest wedge a cut leaves.
  double largest = 1;
  for (const Face& face : surface)
    for (Point p : face) largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  const double step = 1e-9 * largest;
  double sum = 0;
  for (const Face& face : surface) {
    const double size = Length(AreaVector(face)) / 2;
    if (size < 1e-7) continue;
    Point best, centre;
    for (size_t k = 1; k + 1 < face.size(); ++k) {
      const Point twice = Cross(face[k] - face[0], face[k + 1] - face[0]);
      if (Length(twice) <= Length(best)) continue;
      best = twice;
      centre = (face[0] + face[k] + face[k + 1]) * (1.0 / 3);
    }
    const Point n = best * (1 / Length(best));
    const bool frontEmpty = Winding(surface, centre + n * step) < 0.5;
    const bool backSolid = Winding(surface, centre - n * step) > 0.5;
    if (!frontEmpty || !backSolid) sum += size;
  }
  return sum;
}

double SharedVolume(const std::vector<const Surface*>& solids) {
  Surface shared = *solids.front();
  for (size_t s = 1; s < solids.size() && !shared.empty(); ++s)
    for (const Face& face : *solids[s]) {
      shared = ClipSolid(shared, PlaneOf(face));
      if (shared.empty()) break;
    }
  return Volume(shared);
}

std::string Verdict::Describe() const {
  char text[250];
  std::snprintf(text, sizeof text,
                "unmatched edges %.6g, volume %.9g (error %.3g, allowed %.3g), misoriented area %.6g", unmatched,
                volume, volumeError, 1e-4 * area, misoriented);
  std::string out = text;
  if (std::isnan(areaError)) return out;
  std::snprintf(text, sizeof text, ", area %.9g (error %.3g)", area, areaError);
  return out + text;
}

// The expected volume, a sum of volumes of either sign, carries rounding of its own: an
// empty result is right against an expected volume within it of zero.
bool Verdict::VolumeRight() const { return std::fabs(volumeError) <= 1e-4 * area + 1e-9; }

bool Verdict::AreaRight() const { return std::isnan(areaError) || std::fabs(areaError) <= 1e-4 * area + 1e-9; }

Verdict Judge(const std::vector<BrushPolygon>& polygons, double expectedVolume, double expectedArea) {
  const Surface surface = FromPolygons(polygons);
  Verdict v;
  v.unmatched = UnmatchedEdgeLength(surface, 1e-4);
  v.volume = Volume(surface);
  v.volumeError = v.volume - expectedVolume;
  v.area = Area(surface);
  v.areaError = v.area - expectedArea;
  v.misoriented = MisorientedArea(surface);
  return v;
}

}  // namespace solid
