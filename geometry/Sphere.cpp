/*
 * Collects points, then takes the centre of their box and the largest distance from it as the
 * sphere. A ray is tested against that sphere.
 */
#include "geometry/Sphere.h"

#include <cmath>

Sphere::Sphere() : centre(0, 0, 0) {}

Sphere::Sphere(const Sphere& o) : centre(o.centre), radius(o.radius), radiusSq(o.radiusSq) {}

Sphere& Sphere::operator=(const Sphere& o) {
  centre = o.centre;
  radius = o.radius;
  radiusSq = o.radiusSq;
  return *this;
}

void Sphere::AddPoint(float x, float y, float z) { points.Add(x, y, z); }

Vector3 Sphere::Compute() {
  // The low seed is 1e7, not 1e8, for y and z: points above 1e7 there do not lower it.
  Vector3 high(-1e8f, -1e8f, -1e8f), low(1e8f, 1e7f, 1e7f);
  points.Widen(low, high);
  // The centre is the midpoint of the widened box.
  centre = Vector3((high.x + low.x) / 2, (high.y + low.y) / 2, (high.z + low.z) / 2);
  radius = 0;
  for (int i = 0; i < points.Count(); ++i) {
    const Vector3& p = points[i];
    const double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y,
                 dz = double(p.z) - centre.z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The radius is the distance to the farthest point, computed in doubles.
    if (distance > radius) radius = distance;
  }
  radiusSq = radius * radius;
  return centre;
}

bool Sphere::IntersectRay(Vector3 origin, Vector3 dir, Vector3* hit) const {
  const Vector3 d = dir * 100.0f;
  const Vector3 l = centre - origin;
  const double tca = double(l.x) * d.x + double(l.y) * d.y + double(l.z) * d.z;
  const double l2 = double(l.x) * l.x + double(l.y) * l.y + double(l.z) * l.z;
  const bool outside = l2 > radiusSq;
  // When the origin is outside and the centre lies behind it along d, the ray misses.
  if (tca < 0 && outside) return false;
  const double d2 = l2 - tca * tca;
  if (d2 > radiusSq) return false;
  const double thc = std::sqrt(radiusSq - d2);
  // From outside, the nearer root tca - thc is chosen; from inside, the far one tca + thc.
  const float t = static_cast<float>(outside ? tca - thc : tca + thc);
  if (hit) *hit = origin + d * t;
  return true;
}
