#pragma once
#include <vector>

#include "scene/csg/CsgPlaneTable.h"

class CsgTree;

// Membership, part of pass 4 of a step (README.md): whether points lie inside a brush, told from
// its faces (the winding number of its surface) rather than by its tree. After Review, a piece of
// the other brush's face that lies clear of this brush's faces by the clearance is kept or removed
// by the side of the surface it lies on, whatever its cell held: a cell as thin as a rounding
// between two planes that part farther off runs on past the faces that made it.
class CsgMembership {
 public:
  // The faces of a freshly built tree; a point nearer than clearance to one of them is left to
  // the tree.
  CsgMembership(const CsgTree& tree, double clearance);
  // Mends the clip of another brush's tree by this brush: a piece the clip kept or removed
  // that lies wholly clear of this brush's faces, on the side its clip should not have kept,
  // takes the other state. keepOutside: the clip keeps what lies outside this brush.
  void Review(CsgTree* pieces, bool keepOutside) const;

 private:
  using Point = CsgPlaneTable::Point;
  // 1 inside, 0 outside, -1 too near a face to tell.
  int Inside(const Point& p) const;
  double Winding(const Point& p) const;
  // A face's corners and the plane fitted to them.
  struct Face {
    std::vector<Point> corners;
    CsgPlaneTable::Plane plane;
  };
  // Whether p lies within the clearance of the face.
  bool Near(const Point& p, const Face& face) const;
  // 1 when every sample of the piece lies inside, 0 when every one lies outside, else -1.
  int Where(const std::vector<Point>& corners) const;

  std::vector<Face> faces_;
  double clearance_;
};
