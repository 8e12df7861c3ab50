/*
 * Turns the first mesh of a model into brush polygons, grouping faces by the plane they lie in and
 * making each group one convex polygon. Build walks the faces once. MakePolygon then drops
 * repeated positions and keeps only the points that are corners of the group's outline in a 2D
 * projection. It orders those corners by angle around their average and winds them to match the
 * plane normal. A group left with fewer than three corners yields no polygon.
 */
#include "scene/BrushBuilder.h"

#include <algorithm>
#include <cmath>

#include "geometry/Model.h"
#include "geometry/ULinearAlgebra.h"

namespace {

float Coordinate(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

Vector3 FaceNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
  Vector3 n = (p1 - p0).Cross(p2 - p0);
  n.Normalize();
  return n;
}

// A face whose normal is zero (or not a number) has no plane.
bool HasPlane(const Vector3& n) {
  const bool finite = std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z);
  return finite && (n.x != 0 || n.y != 0 || n.z != 0);
}

}  // namespace

std::vector<BrushPolygon> BrushBuilder::Build(const Model& model) {
  std::vector<BrushPolygon> polygons;
  // A negative lastMesh means there is no mesh; otherwise only mesh 0 is read.
  if (model.lastMesh < 0) return polygons;
  const std::vector<Vector3>& verts = model.verts[0];
  const std::vector<Vector3>& faces = model.faces[0];
  const std::vector<Vector3>& uv = model.uv[0];
  const int faceCount = static_cast<int>(faces.size());
  auto corner = [&](int face, int k) {
    const Vector3& f = faces[face];
    // Face vertex indices are stored as floats and truncated to int.
    const int index = static_cast<int>(k == 0 ? f.x : k == 1 ? f.y : f.z);
    // A vertex with no uv entry gets texture coordinates (0,0).
    const bool textured = index < static_cast<int>(uv.size());
    return Point{verts[index], textured ? uv[index].x : 0.0f, textured ? uv[index].y : 0.0f};
  };
  auto normalOf = [&](int face) {
    return FaceNormal(corner(face, 0).position, corner(face, 1).position, corner(face, 2).position);
  };

  std::vector<bool> done(faceCount, false);
  for (int i = 0; i < faceCount; ++i) {
    if (done[i]) continue;
    done[i] = true;
    const Vector3 n = normalOf(i);
    if (!HasPlane(n)) continue;
    std::vector<Point> group = {corner(i, 0), corner(i, 1), corner(i, 2)};
    // The plane is n·x = d through the first face's first corner; a later face joins only when
    // each of its corners lies within 0.0001 of it.
    const float d = Dot(n, group[0].position);
    // Every later face lying in the same plane joins, whichever way it faces and whether or
    // not it touches; a degenerate one is used up without adding corners.
    for (int j = i + 1; j < faceCount; ++j) {
      if (done[j]) continue;
      bool inPlane = true;
      for (int k = 0; k < 3 && inPlane; ++k) {
        const float distance = Dot(n, corner(j, k).position) - d;
        inPlane = -0.0001f < distance && distance < 0.0001f;
      }
      if (!inPlane) continue;
      done[j] = true;
      if (!HasPlane(normalOf(j))) continue;
      for (int k = 0; k < 3; ++k) group.push_back(corner(j, k));
    }
    BrushPolygon polygon = MakePolygon(group, n);
    // Face i and its joined faces are used up even when no polygon comes out of them.
    if (polygon.VertexCount() >= 3) polygons.push_back(std::move(polygon));
  }
  return polygons;
}

BrushPolygon BrushBuilder::MakePolygon(const std::vector<Point>& points, const Vector3& n) {
  std::vector<Point> corners = Corners(Distinct(points), n);
  BrushPolygon polygon;
  if (corners.size() < 3) return polygon;
  // After ordering, the projected direction can run against n, so the first three corners are
  // checked and corners 1 onward are reversed when needed: c0,c1,c2,c3 becomes c0,c3,c2,c1.
  OrderAroundCentre(corners, n);
  // Wind the corners like the group's first triangle.
  if (Dot(FaceNormal(corners[0].position, corners[1].position, corners[2].position), n) < 0)
    std::reverse(corners.begin() + 1, corners.end());
  // Each vertex takes the corner's position and uv; the other BspVertex fields are zero.
  for (const Point& c : corners)
    polygon.vertices.push_back(BspVertex{{c.position.x, c.position.y, c.position.z}, 0, {c.u, c.v}, {0, 0}});
  polygon.normal = n;
  return polygon;
}

std::vector<BrushBuilder::Point> BrushBuilder::Distinct(const std::vector<Point>& points) {
  std::vector<Point> kept;
  for (const Point& p : points) {
    // The first of any equal positions is kept, with its own uv; the scan makes this pass
    // quadratic.
    const bool seen = std::any_of(kept.begin(), kept.end(), [&](const Point& k) { return k.position.IsEqual(p.position); });
    if (!seen) kept.push_back(p);
  }
  return kept;
}

void BrushBuilder::ProjectionAxes(const Vector3& n, int* first, int* second) {
  Vector3 a = n;
  a.Abs();
  // The normal's dominant axis is dropped, so n (0,0,1) projects onto x and y. On a tie neither
  // strict test passes, so n (1,1,0) falls through to y and z.
  if (a.z > a.y && a.z > a.x) {
    *first = 0, *second = 1;
  } else if (a.y > a.z && a.y > a.x) {
    *first = 0, *second = 2;
  } else {
    *first = 1, *second = 2;
  }
}

std::vector<BrushBuilder::Point> BrushBuilder::Corners(const std::vector<Point>& points, const Vector3& n) {
  int s, t;
  ProjectionAxes(n, &s, &t);
  const int count = static_cast<int>(points.size());
  auto x = [&](int i) { return Coordinate(points[i].position, s); };
  auto y = [&](int i) { return Coordinate(points[i].position, t); };
  // P is a corner when the line from P to some other point Q has every third point strictly
  // on one side of it.
  auto edgeThrough = [&](int p, int q) {
    const Line2F line = ULinearAlgebra::LineThroughPoints(x(p), y(p), x(q), y(q));
    float reference = 0;
    int counted = 0;
    for (int r = 0; r < count; ++r) {
      if (r == p || r == q) continue;
      // Every other point's signed distance must share one sign. The first point fixes the side; a
      // point with zero distance passes before that and fails after it.
      const float side = ULinearAlgebra::DistanceToLine(line, x(r), y(r));
      if (reference == 0) {
        reference = side;
      } else if (side * reference <= 0) {
        return false;
      }
      ++counted;
    }
    // At least one third point is needed, so fewer than three points give no corners.
    return counted > 0;
  };
  std::vector<Point> corners;
  // Each pair test scans every point, so this is cubic in the point count; a point is added once,
  // at its first qualifying q, and corners keep the input order.
  for (int p = 0; p < count; ++p) {
    for (int q = 0; q < count; ++q) {
      if (q != p && edgeThrough(p, q)) {
        corners.push_back(points[p]);
        break;
      }
    }
  }
  return corners;
}

void BrushBuilder::OrderAroundCentre(std::vector<Point>& corners, const Vector3& n) {
  int s, t;
  ProjectionAxes(n, &s, &t);
  // The centre is the plain average of the corners, which lies inside a convex outline, so each
  // corner has its own angle around it.
  float cx = 0, cy = 0;
  for (const Point& c : corners) {
    cx += Coordinate(c.position, s);
    cy += Coordinate(c.position, t);
  }
  cx /= corners.size();
  cy /= corners.size();
  auto angle = [&](const Point& c) {
    return std::atan2(Coordinate(c.position, t) - cy, Coordinate(c.position, s) - cx);
  };
  // By angle, starting from the first corner.
  const float start = angle(corners[0]);
  // A negative difference wraps by 2π, so the other corners sort into 0..2π after the first, which
  // stays in place.
  auto turn = [&](const Point& c) {
    float a = angle(c) - start;
    return a < 0 ? a + 2 * static_cast<float>(M_PI) : a;
  };
  // stable_sort keeps corners with equal turn in their input order.
  std::stable_sort(corners.begin() + 1, corners.end(), [&](const Point& a, const Point& b) { return turn(a) < turn(b); });
}
