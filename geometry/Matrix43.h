#pragma once
#include "platform/gfx/GfxTypes.h"

class Vector3;

// A 3 x 4 double matrix in the column-vector convention: it maps (x, y, z) to
// m[r][0] x + m[r][1] y + m[r][2] z + m[r][3] for r = 0, 1, 2. Models keep one per frame.
class Matrix43 {
 public:
  Matrix43() = default;
  Matrix43(const Matrix43& o) = default;
  Matrix43& operator=(const Matrix43& o) = default;
  virtual ~Matrix43() = default;

  // Solves m[r][0] x + m[r][1] y + m[r][2] z = m[r][3] (r = 0, 1, 2). On a zero
  // determinant an unknown whose coefficients are all zero is taken as 0 and the other two
  // are solved from two of the equations; false when that is not possible, and out is then
  // left as it is unless an unknown was already set to 0.
  bool Solve(Vector3* out) const;

  // The same transformation for the device's row vectors: the 3 x 3 part transposed and the
  // translation in row 3.
  gfx::Matrix ToDevice() const;

  double m[3][4] = {};
};
