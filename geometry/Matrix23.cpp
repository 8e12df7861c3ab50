/*
 * Solves by Cramer's rule in double; on a zero determinant it falls back to a single equation.
 */
#include "geometry/Matrix23.h"

bool Matrix23::Solve(float out[2]) const {
  const double a0 = m[0][0], b0 = m[0][1], c0 = m[0][2];
  const double a1 = m[1][0], b1 = m[1][1], c1 = m[1][2];
  out[0] = 0;
  const double det = a0 * b1 - b0 * a1;
  if (det != 0) {
    out[0] = static_cast<float>((c0 * b1 - b0 * c1) / det);
    out[1] = static_cast<float>((a0 * c1 - a1 * c0) / det);
    return true;
  }
  // Example: rows (0,2,4) and (0,3,6) have determinant 0 and no u coefficient, so u = 0 and v = 4
  // / 2 = 2.
  if (a0 == 0 && a1 == 0) {
    if (b0 != 0) {
      out[1] = static_cast<float>(c0 / b0);
    } else if (b1 != 0) {
      out[1] = static_cast<float>(c1 / b1);
    } else {
      return false;
    }
    return true;
  }
  out[1] = 0;
  // v is taken as 0 and u comes from row 0 when it has a u coefficient, else from row 1.
  out[0] = static_cast<float>(a0 != 0 ? c0 / a0 : c1 / a1);
  return true;
}
