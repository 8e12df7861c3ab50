#pragma once
#include <vector>

#include "scene/BspFace.h"

// Shared planes of the input faces. A wall cut into several faces (around a door, say) must
// split space by one plane, but each piece's plane computed from its own float corners is
// tilted a little differently; a narrow piece's tilt, carried across a long wall, leaves
// thin leaves between the pieces' planes that swallow portals and stop the visibility flow.
// So faces that lie on one plane within a tolerance take that plane exactly: its normal, and
// their corners moved onto it.
class PlaneTable {
 public:
  // A face joins a plane when every corner lies within this distance of it. Half the
  // on-plane band, so that a joined face, whose plane point is one of its own rounded
  // corners, still classifies as on the plane of every other face of that plane.
  static constexpr double kJoinDistance = 0.0005;
  // ... and when its own normal is within about 8 degrees of the plane's, in either
  // direction. A face whose corners lie that close to a plane yet whose normal is further
  // off is less than a hundredth wide and left alone; for any wider face the normal computed
  // from its corners is far more precise than that.
  static constexpr double kJoinCosine = 0.99;
  // A joined face keeps its own normal when no component differs from the plane's by more
  // than this: such normals differ only by the rounding of their unit length, which tilts a
  // plane by less than the join distance over 500 units, well beyond any room.
  static constexpr double kSameNormal = 1e-6;

  // Gives every face of the build list the plane it shares with the faces on it, largest
  // faces first, so that each plane is the one of its best-conditioned face.
  void ShareFacePlanes(BspFace* list);

 private:
  struct Plane {
    double normal[3];
    double distance;  // normal . p for every point p of the plane
  };
  // The plane of the table the face lies on, negated when the face looks the other way; the
  // face's own plane when none fits, which the table then keeps.
  Plane PlaneOf(const BspFace& face);
  static bool LiesOn(const BspFace& face, const Plane& plane);
  static void MoveOnto(BspFace& face, const Plane& plane);

  std::vector<Plane> planes_;
};
