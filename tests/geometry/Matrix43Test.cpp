#include "geometry/Matrix43.h"

#include <gtest/gtest.h>

#include "geometry/Matrix.h"
#include "geometry/Vector3.h"

namespace {

Matrix43 Equations(const double (&rows)[3][4]) {
  Matrix43 m;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m.m[r][c] = rows[r][c];
  }
  return m;
}

TEST(Matrix43Test, SolveTable) {
  struct Case {
    const char* name;
    double rows[3][4];
    bool solved;
    Vector3 out;
  } cases[] = {
      {"identity", {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}, true, {1, 2, 3}},
      {"general", {{2, 1, -1, 8}, {-3, -1, 2, -11}, {-2, 1, 2, -3}}, true, {2, 3, -1}},
      // Determinant 0 with no all-zero column.
      {"singular", {{1, 2, 3, 1}, {4, 5, 6, 2}, {7, 8, 9, 3}}, false, {9, 9, 9}},
      // x has no coefficient: y, z from equations 0 and 1.
      {"x free", {{0, 1, 1, 3}, {0, 1, -1, 1}, {0, 2, 2, 6}}, true, {0, 2, 1}},
      // y has no coefficient; equation 1 has none for x and z either, so equation 2 is used.
      {"y free, eq 1 empty", {{1, 0, 1, 4}, {0, 0, 0, 0}, {1, 0, -1, 2}}, true, {3, 0, 1}},
      // z has no coefficient; equation 0 has none left, equations 1 and 2 are used.
      {"z free, eq 0 empty", {{0, 0, 0, 0}, {1, 1, 0, 5}, {1, -1, 0, 1}}, true, {3, 2, 0}},
      // Equation 0 empty and only one other equation left: not enough to solve.
      {"too few equations", {{0, 0, 0, 0}, {1, 1, 0, 5}, {0, 0, 0, 0}}, false, {9, 9, 0}},
      // Two all-zero columns: the first is zeroed, the pair falls back to one unknown.
      {"x and y free", {{0, 0, 2, 4}, {0, 0, 1, 2}, {0, 0, 0, 0}}, true, {0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 out(9, 9, 9);
    EXPECT_EQ(c.solved, Equations(c.rows).Solve(&out));
    EXPECT_FLOAT_EQ(c.out.x, out.x);
    EXPECT_FLOAT_EQ(c.out.y, out.y);
    EXPECT_FLOAT_EQ(c.out.z, out.z);
  }
}

TEST(Matrix43Test, CopiesAllTwelveValues) {
  const Matrix43 a = Equations({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  Matrix43 b(a), c;
  c = a;
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(a.m[r][k], b.m[r][k]);
      EXPECT_EQ(a.m[r][k], c.m[r][k]);
    }
  }
}

// The device matrix maps a row vector where the column-vector matrix maps a column vector.
TEST(Matrix43Test, DeviceMatrixTransformsTheSameWay) {
  const Matrix43 m = Equations({{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 2, 30}});
  const Matrix device(m.ToDevice());
  const Vector3 p = Vector3(1, 2, 3).Transform(device);
  EXPECT_FLOAT_EQ(0 * 1 - 1 * 2 + 0 * 3 + 10, p.x);
  EXPECT_FLOAT_EQ(1 * 1 + 0 * 2 + 0 * 3 + 20, p.y);
  EXPECT_FLOAT_EQ(2 * 3 + 30, p.z);
  EXPECT_EQ(0, device.m[0][3]);
  EXPECT_EQ(1, device.m[3][3]);
}

}  // namespace
