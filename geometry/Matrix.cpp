/*
 * Builds and combines 4 x 4 row-vector matrices: each setter starts from identity and writes only
 * its own entries, and products are summed in double before rounding to float. Conversion to and
 * from the device matrix copies the 16 floats as they lie in memory.
 */
#include "geometry/Matrix.h"

#include <cmath>
#include <cstring>

Matrix::Matrix(const gfx::Matrix& device) { std::memcpy(m, device.m, sizeof m); }

Matrix Matrix::operator*(const Matrix& o) const {
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      // Summing in double rounds each entry once, when it is stored as float.
      for (int k = 0; k < 4; ++k) sum += double(m[i][k]) * o.m[k][j];
      r.m[i][j] = static_cast<float>(sum);
    }
  }
  return r;
}

void Matrix::SetIdentity() {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
  }
}

// The rotations turn the plane of two axes (first, second) by angle: first's row gets
// (cos, sin) and second's row (-sin, cos) in those two columns.
namespace {
// Example: RotationZ by pi / 2 makes row 0 (0,1,0,0), so the point (1,0,0) maps to (0,1,0).
void SetPlaneRotation(float (&m)[4][4], int first, int second, float angle) {
  const float c = static_cast<float>(std::cos(double(angle)));
  const float s = static_cast<float>(std::sin(double(angle)));
  m[first][first] = c;
  m[first][second] = s;
  m[second][first] = -s;
  m[second][second] = c;
}
}  // namespace

void Matrix::RotationX(float angle) {
  SetIdentity();
  SetPlaneRotation(m, 1, 2, angle);
}

void Matrix::RotationY(float angle) {
  SetIdentity();
  // The pair is (z, x), so a positive angle turns z toward x, as RotationX turns y toward z and
  // RotationZ x toward y.
  SetPlaneRotation(m, 2, 0, angle);
}

void Matrix::RotationZ(float angle) {
  SetIdentity();
  SetPlaneRotation(m, 0, 1, angle);
}

void Matrix::Translation(float x, float y, float z) {
  SetIdentity();
  m[3][0] = x;
  m[3][1] = y;
  m[3][2] = z;
}

void Matrix::Scaling(float x, float y, float z) {
  SetIdentity();
  m[0][0] = x;
  m[1][1] = y;
  m[2][2] = z;
}

gfx::Matrix Matrix::ToDevice() const {
  gfx::Matrix device;
  // Copies sizeof m, 64 bytes, into the device matrix's own 4 x 4 floats.
  std::memcpy(device.m, m, sizeof m);
  return device;
}
