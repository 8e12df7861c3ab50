/*
 * Builds a plane from three points and uses its unnormalised equation for ray hits, point tests
 * and exact comparison.
 */
#include "geometry/Plane.h"

#include <cmath>

Plane::Plane(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
             float z3) {
  Set(x1, y1, z1, x2, y2, z2, x3, y3, z3);
}

void Plane::Set(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                float z3) {
  const Vector3 p1(x1, y1, z1);
  // The normal is (p2 - p1) x (p3 - p1). Three collinear points give a zero normal.
  const Vector3 n = (Vector3(x2, y2, z2) - p1).Cross(Vector3(x3, y3, z3) - p1);
  a = n.x;
  b = n.y;
  c = n.z;
  // Example: the points (0,1,0), (1,1,0), (0,1,1) give n = (0,-1,0) and d = 1, so -y + 1 = 0, the
  // plane y = 1.
  d = -(double(p1.x) * n.x + double(p1.y) * n.y + double(p1.z) * n.z);
  // Negating all four coefficients keeps the same plane and only reverses the normal.
  if (d < 0) {
    a = -a;
    b = -b;
    c = -c;
    d = -d;
  }
}

bool Plane::IntersectRay(Vector3* out, Vector3 origin, Vector3 dir) const {
  const double denominator = a * dir.x + b * dir.y + c * dir.z;
  if (denominator == 0) return false;
  // t solves a(ox + dx t) + b(oy + dy t) + c(oz + dz t) + d = 0.
  const double t = -(a * origin.x + b * origin.y + c * origin.z + d) / denominator;
  if (t < -0.01) return false;
  out->x = static_cast<float>(origin.x + dir.x * t);
  out->y = static_cast<float>(origin.y + dir.y * t);
  out->z = static_cast<float>(origin.z + dir.z * t);
  return true;
}

bool Plane::Contains(float x, float y, float z) const {
  return std::fabs(a * x + b * y + c * z + d) < 0.0001;
}

bool Plane::operator==(const Plane& o) const {
  return a == o.a && b == o.b && c == o.c && d == o.d;
}
