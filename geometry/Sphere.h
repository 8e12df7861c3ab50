#pragma once
#include "geometry/PointList.h"
#include "geometry/Vector3.h"

// A bounding sphere computed from a list of points (Reset, AddPoint for every point, then
// Compute), with a permissive ray test used as a pre-filter before an exact one.
class Sphere {
 public:
  Sphere();
  // A copy takes centre and radius only; it keeps a list of its own.
  Sphere(const Sphere& o);
  Sphere& operator=(const Sphere& o);
  virtual ~Sphere() = default;

  void AddPoint(float x, float y, float z);
  void Reset() { points.Reset(); }
  // Centre of the points' box and the largest distance from it; returns the centre.
  Vector3 Compute();
  // Accepts every ray that passes within the radius in front of the origin (or starts
  // inside), and many that do not: dir is scaled by 100, not normalised. hit, when given,
  // is a point on the ray, not on the sphere.
  bool IntersectRay(Vector3 origin, Vector3 dir, Vector3* hit) const;
  Vector3 GetCentre() const { return centre; }
  double GetRadius() const { return radius; }
  const PointList& Points() const { return points; }

  Vector3 centre;
  double radius = 0;
  double radiusSq = 0;

 private:
  PointList points{"Sphere"};
};
