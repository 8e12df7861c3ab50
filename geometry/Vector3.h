#pragma once

class Matrix;

// A point or direction of three floats. Operations that return a vector leave their
// operands alone; Normalize and Abs work in place.
class Vector3 {
 public:
  Vector3() = default;
  Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

  Vector3 operator+(const Vector3& o) const;
  Vector3 operator-(const Vector3& o) const;
  Vector3 operator*(const float& s) const;
  // No guard against s = 0.
  Vector3 operator/(const float& s) const;

  // this x o.
  Vector3 Cross(const Vector3& o) const;
  // The row vector (x, y, z, 1) times m, first three components; no division by w.
  Vector3 Transform(const Matrix& m) const;
  // Divides by |x| + |y| + |z| (the L1 norm), so the result is not of unit length.
  // The zero vector stays zero.
  void Normalize();
  // True when every component differs from o's by strictly less than 0.0001.
  bool IsEqual(const Vector3& o) const;
  void Abs();

  float x = 0, y = 0, z = 0;
};

float Dot(const Vector3& a, const Vector3& b);
float Distance(const Vector3& a, const Vector3& b);
