#pragma once
#include "platform/gfx/GfxTypes.h"

// A 4 x 4 float matrix in the device's convention: m[r][c] is row r, column c; a point p
// is transformed as the row vector p times the matrix, so the translation lies in row 3.
class Matrix {
 public:
  Matrix() = default;
  Matrix(const Matrix& o) = default;
  Matrix& operator=(const Matrix& o) = default;
  explicit Matrix(const gfx::Matrix& device);
  virtual ~Matrix() = default;

  // this times o: with row vectors, this applies first.
  Matrix operator*(const Matrix& o) const;

  // Each setter writes all 16 values. Angles are in radians.
  void RotationX(float angle);
  void RotationY(float angle);
  void RotationZ(float angle);
  void Translation(float x, float y, float z);
  void Scaling(float x, float y, float z);

  // The same 16 values, for the device.
  gfx::Matrix ToDevice() const;

  float m[4][4] = {};

 private:
  void SetIdentity();
};
