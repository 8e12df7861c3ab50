/*
 * Arithmetic, cross and dot products, a 4x4 affine transform, normalisation, tolerance comparison
 * and distance for Vector3. Every function reads only its operands; all but Normalize and Abs
 * return a new vector and leave them unchanged.
 */
#include "geometry/Vector3.h"

#include <cmath>

#include "geometry/Matrix.h"

// Intermediate results are kept in double and rounded to float when stored.

Vector3 Vector3::operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }

Vector3 Vector3::operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }

Vector3 Vector3::operator*(const float& s) const { return {x * s, y * s, z * s}; }

Vector3 Vector3::operator/(const float& s) const { return {x / s, y / s, z / s}; }

Vector3 Vector3::Cross(const Vector3& o) const {
  // Worked example: (1, 0, 0) x (0, 1, 0) = (0*0 - 0*1, 0*0 - 1*0, 1*1 - 0*0) = (0, 0, 1).
  return {static_cast<float>(double(y) * o.z - double(z) * o.y),
          static_cast<float>(double(z) * o.x - double(x) * o.z),
          static_cast<float>(double(x) * o.y - double(y) * o.x)};
}

Vector3 Vector3::Transform(const Matrix& m) const {
  const auto column = [&](int c) {
    // Row 3 of m is added unscaled because w is taken as 1, so it acts as the translation. With an
    // identity matrix whose row 3 is (5, 0, 0), (1, 2, 3) becomes (6, 2, 3).
    return static_cast<float>(double(x) * m.m[0][c] + double(y) * m.m[1][c] +
                              double(z) * m.m[2][c] + m.m[3][c]);
  };
  return {column(0), column(1), column(2)};
}

void Vector3::Normalize() {
  // Example: (2, -1, 1) has sum 4 and becomes (0.5, -0.25, 0.25).
  const float sum = static_cast<float>(double(std::fabs(x)) + std::fabs(y) + std::fabs(z));
  if (sum == 0) return;  // dividing would turn the zero vector into NaNs
  x = x / sum;
  y = y / sum;
  z = z / sum;
}

bool Vector3::IsEqual(const Vector3& o) const {
  // The float literal widened to double is close to but not exactly 0.0001, and both bounds are
  // strict.
  const double tolerance = 0.0001f;
  const auto near = [&](float a, float b) {
    const double difference = double(a) - b;
    return -tolerance < difference && difference < tolerance;
  };
  return near(x, o.x) && near(y, o.y) && near(z, o.z);
}

void Vector3::Abs() {
  x = std::fabs(x);
  y = std::fabs(y);
  z = std::fabs(z);
}

float Dot(const Vector3& a, const Vector3& b) {
  return static_cast<float>(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z);
}

float Distance(const Vector3& a, const Vector3& b) {
  // Differences are taken in double, so two close floats are subtracted without rounding before
  // squaring.
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}
