/*
 * Stores a box's corners beside a point list. Compute seeds the corners with opposite extremes,
 * then has the list widen them over its points.
 */
#include "geometry/AABB.h"

namespace {
constexpr float kSeed = 999999.875f;
}  // namespace

AABB::AABB() : max(0, 0, 0) {}

AABB::AABB(const AABB& o) : min(o.min), max(o.max) {}

AABB& AABB::operator=(const AABB& o) {
  min = o.min;
  max = o.max;
  return *this;
}

void AABB::AddPoint(float x, float y, float z) { points.Add(x, y, z); }

void AABB::Compute() {
  min = Vector3(kSeed, kSeed, kSeed);
  max = Vector3(-kSeed, -kSeed, -kSeed);
  points.Widen(min, max);
}
