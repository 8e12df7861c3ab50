/*
 * Expands along row 0 in double: entries 0 and 2 times their minors, minus entry 1 times its
 * minor.
 */
#include "geometry/Matrix33.h"

double Matrix33::Determinant() const {
  const auto h = [this](int r, int c) { return double(m[r][c]); };
  return (h(1, 0) * h(2, 1) - h(2, 0) * h(1, 1)) * h(0, 2) +
         (h(1, 1) * h(2, 2) - h(2, 1) * h(1, 2)) * h(0, 0) -
         (h(1, 0) * h(2, 2) - h(2, 0) * h(1, 2)) * h(0, 1);
}
