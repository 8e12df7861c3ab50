#pragma once
#include "geometry/Vector3.h"

// The plane a x + b y + c z + d = 0 in doubles; the normal (a, b, c) is not normalised.
class Plane {
 public:
  Plane() = default;
  Plane(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
        float z3);
  Plane(const Plane& o) = default;
  Plane& operator=(const Plane& o) = default;
  virtual ~Plane() = default;

  // The plane through three points, oriented so that d >= 0: the origin lies on the side
  // the normal points to.
  void Set(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
           float z3);
  // The point origin + dir t where the ray meets the plane; t down to -0.01 still counts, so
  // a plane just behind the origin is hit. False for a parallel ray or a smaller t.
  bool IntersectRay(Vector3* out, Vector3 origin, Vector3 dir) const;
  // True when the point satisfies the (unnormalised) equation within 0.0001.
  bool Contains(float x, float y, float z) const;
  bool operator==(const Plane& o) const;

  double a = 0, b = 0, c = 0, d = 0;
};
