/*
 * Builds brush polygons by hand for the scene tests. Polygon turns a corner list into a
 * BrushPolygon wound to face a given direction; Box and LShape assemble closed solids from such
 * polygons; Brush puts one list into both the world and local polygons of a BrushData; AreaSum
 * sums area vectors to check closure.
 */
#include "tests/scene/BrushShapes.h"

#include <algorithm>

namespace shapes {

BrushPolygon Polygon(std::vector<Vector3> corners, const Vector3& outward, int brushId) {
  BrushPolygon polygon;
  // Every vertex is opaque grey with zero texture and lightmap coordinates.
  for (const Vector3& c : corners) polygon.vertices.push_back(BspVertex{{c.x, c.y, c.z}, 0xFF808080u, {0, 0}, {0, 0}});
  polygon.normal = polygon.ComputeNormal();
  // Reversing all corners but the first flips the winding while keeping corner 0, for example (A,
  // B, C, D) becomes (A, D, C, B); the normal is then computed again.
  if (Dot(polygon.normal, outward) < 0) {
    std::reverse(polygon.vertices.begin() + 1, polygon.vertices.end());
    polygon.normal = polygon.ComputeNormal();
  }
  polygon.brushId = brushId;
  return polygon;
}

std::vector<BrushPolygon> Box(const Vector3& a, const Vector3& b, int brushId) {
  // Each flag picks that coordinate from b when set and from a otherwise, so v(1, 0, 1) is (b.x,
  // a.y, b.z).
  auto v = [&](int x, int y, int z) { return Vector3(x ? b.x : a.x, y ? b.y : a.y, z ? b.z : a.z); };
  return {
      Polygon({v(1, 0, 0), v(1, 1, 0), v(1, 1, 1), v(1, 0, 1)}, Vector3(1, 0, 0), brushId),
      Polygon({v(0, 0, 0), v(0, 1, 0), v(0, 1, 1), v(0, 0, 1)}, Vector3(-1, 0, 0), brushId),
      Polygon({v(0, 1, 0), v(1, 1, 0), v(1, 1, 1), v(0, 1, 1)}, Vector3(0, 1, 0), brushId),
      Polygon({v(0, 0, 0), v(1, 0, 0), v(1, 0, 1), v(0, 0, 1)}, Vector3(0, -1, 0), brushId),
      Polygon({v(0, 0, 1), v(1, 0, 1), v(1, 1, 1), v(0, 1, 1)}, Vector3(0, 0, 1), brushId),
      Polygon({v(0, 0, 0), v(1, 0, 0), v(1, 1, 0), v(0, 1, 0)}, Vector3(0, 0, -1), brushId),
  };
}

std::vector<BrushPolygon> LShape() {
  // Side view (x right, y up): the box 0..2 x 0..1 with the corner 1..2 x 0.5..1 carved away;
  // depth z 0..1. The two end faces are L-shaped and made of two rectangles each.
  auto zWall = [](float x0, float x1, float y1, float z) {
    return std::vector<Vector3>{{x0, 0, z}, {x1, 0, z}, {x1, y1, z}, {x0, y1, z}};
  };
  auto yFace = [](float x0, float x1, float y) {
    return std::vector<Vector3>{{x0, y, 0}, {x1, y, 0}, {x1, y, 1}, {x0, y, 1}};
  };
  auto xFace = [](float x, float y0, float y1) {
    return std::vector<Vector3>{{x, y0, 0}, {x, y1, 0}, {x, y1, 1}, {x, y0, 1}};
  };
  // Ten polygons: two top faces at heights 1 and 0.5, two right faces, one bottom, one left, and
  // two on each end; all keep brush id 0.
  const Vector3 up(0, 1, 0), down(0, -1, 0), right(1, 0, 0), left(-1, 0, 0), near(0, 0, -1), far(0, 0, 1);
  return {
      Polygon(yFace(0, 1, 1), up),          Polygon(yFace(1, 2, 0.5f), up),
      Polygon(xFace(1, 0.5f, 1), right),    Polygon(xFace(2, 0, 0.5f), right),
      Polygon(yFace(0, 2, 0), down),        Polygon(xFace(0, 0, 1), left),
      Polygon(zWall(0, 1, 1, 0), near),     Polygon(zWall(1, 2, 0.5f, 0), near),
      Polygon(zWall(0, 1, 1, 1), far),      Polygon(zWall(1, 2, 0.5f, 1), far),
  };
}

// Both lists receive copies of the same polygons.
BrushData Brush(const std::vector<BrushPolygon>& polygons) {
  BrushData data;
  data.worldPolygons = polygons;
  data.localPolygons = polygons;
  return data;
}

// Fans every polygon from corner 0 and adds half of each triangle's cross product; the unit square
// (0,0,0), (1,0,0), (1,1,0), (0,1,0) gives (0, 0, 0.5) twice, so (0, 0, 1). Polygons with fewer
// than three corners add nothing.
Vector3 AreaSum(const std::vector<BrushPolygon>& polygons) {
  Vector3 sum(0, 0, 0);
  for (const BrushPolygon& p : polygons)
    for (int k = 1; k + 1 < p.VertexCount(); ++k)
      sum = sum + (p.Position(k) - p.Position(0)).Cross(p.Position(k + 1) - p.Position(0)) * 0.5f;
  return sum;
}

}  // namespace shapes
