#pragma once
#include <vector>

#include "scene/BrushPolygon.h"

class Model;

// Turns the first mesh of a model into the convex polygons of a brush: the triangles are
// grouped by plane, each group is reduced to its corner points, ordered around the polygon
// and wound like the group's first triangle. The polygons carry positions, uv0 (0 for a mesh
// without texture coordinates) and the plane normal; colours, ids and centring are the
// brush's business.
class BrushBuilder {
 public:
  static std::vector<BrushPolygon> Build(const Model& model);

 private:
  struct Point {
    Vector3 position;
    float u, v;
  };

  // The polygon of the triangles of `points` (three per triangle) lying in the plane with
  // normal n; fewer than three vertices when the group has no area.
  static BrushPolygon MakePolygon(const std::vector<Point>& points, const Vector3& n);
  static std::vector<Point> Distinct(const std::vector<Point>& points);
  static std::vector<Point> Corners(const std::vector<Point>& points, const Vector3& n);
  static void OrderAroundCentre(std::vector<Point>& corners, const Vector3& n);
  // Two of x, y, z: the coordinates kept when the plane is projected along its normal.
  static void ProjectionAxes(const Vector3& n, int* first, int* second);
};
