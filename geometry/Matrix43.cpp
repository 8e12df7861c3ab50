/*
 * Solves the system of the first three columns against the fourth by Cramer's rule, each
 * column-replaced block built as a Matrix33. On a zero determinant it sets the first unknown whose
 * column is all zero to 0 and hands two qualifying rows of the other two unknowns to Matrix23.
 */
#include "geometry/Matrix43.h"

#include "geometry/Matrix23.h"
#include "geometry/Matrix33.h"
#include "geometry/Vector3.h"

namespace {

// k 0 and 1 select x and y; any other k selects z.
float& Component(Vector3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

}  // namespace

bool Matrix43::Solve(Vector3* out) const {
  // The coefficient block with column `replaced` swapped for the right-hand side (-1: none).
  const auto block = [this](int replaced) {
    Matrix33 h;
    for (int r = 0; r < 3; ++r) {
      // Example: replaced = 1 puts m[r][3] in column 1 of every row.
      for (int c = 0; c < 3; ++c) h.m[r][c] = static_cast<float>(m[r][c == replaced ? 3 : c]);
    }
    return h;
  };
  const double determinant = block(-1).Determinant();
  if (determinant != 0) {
    for (int k = 0; k < 3; ++k) {
      Component(*out, k) = static_cast<float>(block(k).Determinant() / determinant);
    }
    return true;
  }

  int zero = 0;
  while (zero < 3 && (m[0][zero] != 0 || m[1][zero] != 0 || m[2][zero] != 0)) ++zero;
  // A zero determinant with no all-zero column is refused.
  if (zero == 3) return false;
  Component(*out, zero) = 0;

  // The two remaining columns in ascending order: zero 0 gives 1,2; zero 1 gives 0,2; zero 2 gives
  // 0,1.
  const int first = zero == 0 ? 1 : 0;
  const int second = zero == 2 ? 1 : 2;
  // A row qualifies with a coefficient in either remaining column; row 0 pairs with row 1, or with
  // row 2 when row 1 has none.
  const auto qualifies = [&](int r) { return m[r][first] != 0 || m[r][second] != 0; };
  int rows[2];
  if (qualifies(0)) {
    rows[0] = 0;
    rows[1] = qualifies(1) ? 1 : 2;
  } else if (qualifies(1) && qualifies(2)) {
    rows[0] = 1;
    rows[1] = 2;
  } else {
    return false;
  }

  Matrix23 pair;
  for (int k = 0; k < 2; ++k) {
    pair.m[k][0] = m[rows[k]][first];
    pair.m[k][1] = m[rows[k]][second];
    pair.m[k][2] = m[rows[k]][3];
  }
  float uv[2];
  if (!pair.Solve(uv)) return false;
  Component(*out, first) = uv[0];
  Component(*out, second) = uv[1];
  return true;
}

gfx::Matrix Matrix43::ToDevice() const {
  gfx::Matrix device;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) device.m[c][r] = static_cast<float>(m[r][c]);
    // Row 3 ends in 1 and the others in 0, so the translation is applied to row-vector points with
    // w = 1.
    device.m[c][3] = c == 3 ? 1.0f : 0.0f;
  }
  return device;
}
