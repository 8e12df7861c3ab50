#pragma once
#include "geometry/PointList.h"
#include "geometry/Vector3.h"

// An axis-aligned box computed from a list of points: Reset, AddPoint for every point,
// then Compute.
class AABB {
 public:
  AABB();
  // A copy takes the corners only; it keeps a list of its own.
  AABB(const AABB& o);
  AABB& operator=(const AABB& o);
  virtual ~AABB() = default;

  void AddPoint(float x, float y, float z);
  void Reset() { points.Reset(); }
  // The corners of the listed points. With no points min stays above max, at the seeds
  // 999999.875 and -999999.875.
  void Compute();
  Vector3 GetMin() const { return min; }
  Vector3 GetMax() const { return max; }
  const PointList& Points() const { return points; }

  Vector3 min;
  Vector3 max;

 private:
  PointList points{"AABB"};
};
