/*
 * Wraps Matrix's setters so rotations, translations and scalings come back as new matrices by
 * value, ready to multiply in one expression.
 */
#include "simulator/SimMatrix.h"

namespace {
// Calls the given member setter on a fresh matrix.
Matrix Made(void (Matrix::*set)(float), float angle) {
  Matrix m;
  (m.*set)(angle);
  return m;
}
}  // namespace

Matrix SimMatrix::RotationX(float angle) { return Made(&Matrix::RotationX, angle); }
Matrix SimMatrix::RotationY(float angle) { return Made(&Matrix::RotationY, angle); }
Matrix SimMatrix::RotationZ(float angle) { return Made(&Matrix::RotationZ, angle); }

Matrix SimMatrix::Translation(const Vector3& p) {
  Matrix m;
  m.Translation(p.x, p.y, p.z);
  return m;
}

Matrix SimMatrix::Scaling(const Vector3& s) {
  Matrix m;
  m.Scaling(s.x, s.y, s.z);
  return m;
}
