#pragma once
#include <vector>

#include "geometry/Vector3.h"
#include "scene/BrushPolygon.h"

// The distinct planes of the polygons of one CSG step. Both brushes' trees share one table,
// so that a face of one brush and a face of the other that lie on one plane (every corner
// within OnPlane of it) are known as coplanar by both clipping passes, whichever is asked.
// Planes are fitted in double precision to all corners of a polygon, not taken from its
// first corner, so that the distance of a point decides its side the same way for every
// polygon on that plane.
class CsgPlaneTable {
 public:
  // A plane n.p = w with n of unit length; its front is where n points.
  struct Plane {
    double n[3] = {0, 0, 0};
    double w = 0;

    double Distance(const Vector3& p) const { return n[0] * p.x + n[1] * p.y + n[2] * p.z - w; }
    Plane Flipped() const { return {{-n[0], -n[1], -n[2]}, -w}; }
  };

  // The tolerance for coordinates of up to this magnitude: a point closer to a plane than
  // the rounding of such float coordinates lies on it, so that corners shared with a face on
  // the plane count as on it. A wider band would let a corner of a face turned slightly count
  // as on a plane that the face's own plane crosses some way off, and the two cuts along
  // that crossing would no longer meet.
  explicit CsgPlaneTable(double magnitude);
  // The largest coordinate magnitude of the brush's world polygons.
  static double Magnitude(const std::vector<BrushPolygon>& polygons);

  double OnPlane() const { return onPlane_; }

  // The plane fitted to the polygon's corners (Newell's normal through their centroid);
  // false for a polygon without area.
  static bool Fit(const BrushPolygon& polygon, Plane* plane);
  // The plane through point with the direction of normal (of any length).
  static Plane Through(const Vector3& point, const Vector3& normal);

  // The entry that holds every corner of the polygon and faces nearly along or against it,
  // appended when there is none; -1 for a polygon without area. *side is -1 when the polygon
  // faces against the entry, else 1.
  int Find(const BrushPolygon& polygon, int* side);
  // The entry turned to face along side.
  Plane Oriented(int entry, int side) const { return side < 0 ? planes_[entry].Flipped() : planes_[entry]; }

 private:
  std::vector<Plane> planes_;
  double onPlane_;
};
