#pragma once

// A 3 x 3 float matrix, used for the determinants of a linear solve.
class Matrix33 {
 public:
  Matrix33() = default;
  virtual ~Matrix33() = default;

  double Determinant() const;

  float m[3][3] = {};
};
