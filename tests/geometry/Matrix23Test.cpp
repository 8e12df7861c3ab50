/*
 * Table tests for Matrix23 solving two linear equations in u and v, each row holding the two
 * coefficients and then the right-hand side, and for Matrix33's determinant. The solve cases cover
 * independent rows, dependent rows, a missing u coefficient in either equation, and rows with no
 * coefficients at all, where Solve reports failure.
 */
#include "geometry/Matrix23.h"

#include <gtest/gtest.h>

#include "geometry/Matrix33.h"

namespace {

TEST(Matrix23Test, SolveTable) {
  struct Case {
    const char* name;
    double rows[2][3];
    bool solved;
    float u, v;
  } cases[] = {
      {"independent", {{1, 1, 3}, {1, -1, 1}}, true, 2, 1},
      {"dependent, u has a coefficient", {{1, 1, 2}, {2, 2, 4}}, true, 2, 0},
      {"dependent, u only in equation 1", {{0, 0, 5}, {2, 0, 4}}, true, 2, 0},
      {"no u, v from equation 0", {{0, 2, 6}, {0, 4, 12}}, true, 0, 3},
      {"no u, v from equation 1", {{0, 0, 6}, {0, 4, 12}}, true, 0, 3},
      {"no coefficients", {{0, 0, 1}, {0, 0, 1}}, false, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix23 m;
    for (int r = 0; r < 2; ++r) {
      for (int k = 0; k < 3; ++k) m.m[r][k] = c.rows[r][k];
    }
    // Seeded with -1 so the failing case shows that Solve still writes u as 0 but leaves v
    // untouched.
    float out[2] = {-1, -1};
    EXPECT_EQ(c.solved, m.Solve(out));
    EXPECT_FLOAT_EQ(c.u, out[0]);
    EXPECT_FLOAT_EQ(c.v, out[1]);
  }
}

TEST(Matrix33Test, Determinant) {
  struct Case {
    float h[3][3];
    double determinant;
  } cases[] = {
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1},
      {{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}, 24},
      {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, -1},
      {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 0},
      {{{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}}, -1},
  };
  for (const Case& c : cases) {
    Matrix33 m;
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) m.m[r][k] = c.h[r][k];
    }
    EXPECT_DOUBLE_EQ(c.determinant, m.Determinant());
  }
}

}  // namespace
