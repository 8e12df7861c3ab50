#pragma once
#include <array>
#include <vector>

#include "scene/BspFace.h"

// Line of sight judged against the input faces themselves, independent of the compiler's
// tree: a segment is clear when it crosses no face and passes no face closer than a margin.
// Segments that graze a face (lie in its plane, or cross within the margin of its outline)
// count as blocked, so every segment called clear is clear beyond doubt.
class FaceSight {
 public:
  using Point = std::array<double, 3>;

  FaceSight(const std::vector<BspFace>& faces, double margin);

  bool Clear(const Point& p, const Point& q) const;

 private:
  struct Face {
    Point normal;  // unit
    double distance;
    std::vector<Point> corners;
    std::vector<Point> edgeNormals;  // unit, in the plane, pointing into the face
    Point boxMin, boxMax;
  };
  bool Blocks(const Face& face, const Point& p, const Point& q) const;

  std::vector<Face> faces_;
  double margin_;
};
