/*
 * Fixes Vector3's arithmetic operators, cross and dot products, distance, a Normalize that divides
 * by the sum of absolute values, the strict tolerance of IsEqual, Abs and Transform by a Matrix;
 * ExpectVector compares each component with float tolerance.
 */
#include "geometry/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Matrix.h"

namespace {

void ExpectVector(const Vector3& expected, const Vector3& actual) {
  EXPECT_FLOAT_EQ(expected.x, actual.x);
  EXPECT_FLOAT_EQ(expected.y, actual.y);
  EXPECT_FLOAT_EQ(expected.z, actual.z);
}

TEST(Vector3Test, ArithmeticLeavesOperandsAlone) {
  const Vector3 a(1, 2, 3), b(4, -5, 6);
  ExpectVector({5, -3, 9}, a + b);
  ExpectVector({-3, 7, -3}, a - b);
  ExpectVector({2, 4, 6}, a * 2.0f);
  ExpectVector({0.5f, 1, 1.5f}, a / 2.0f);
  // The operators return new vectors and leave both operands unchanged.
  ExpectVector({1, 2, 3}, a);
  ExpectVector({4, -5, 6}, b);
}

TEST(Vector3Test, CrossIsThisTimesOtherInBothOrders) {
  const Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  ExpectVector(z, x.Cross(y));
  ExpectVector({0, 0, -1}, y.Cross(x));
  ExpectVector(x, y.Cross(z));
  ExpectVector(y, z.Cross(x));
  // (2 * 6 - 3 * 5, 3 * 4 - 1 * 6, 1 * 5 - 2 * 4) = (-3, 6, -3).
  ExpectVector({-3, 6, -3}, Vector3(1, 2, 3).Cross(Vector3(4, 5, 6)));
  ExpectVector({3, -6, 3}, Vector3(4, 5, 6).Cross(Vector3(1, 2, 3)));
}

TEST(Vector3Test, DotAndDistance) {
  EXPECT_FLOAT_EQ(32, Dot(Vector3(1, 2, 3), Vector3(4, 5, 6)));
  EXPECT_FLOAT_EQ(0, Dot(Vector3(1, 0, 0), Vector3(0, 7, 0)));
  EXPECT_FLOAT_EQ(5, Distance(Vector3(1, 1, 1), Vector3(4, 5, 1)));
  EXPECT_FLOAT_EQ(0, Distance(Vector3(2, 2, 2), Vector3(2, 2, 2)));
}

TEST(Vector3Test, NormalizeDividesByTheSumOfAbsoluteValues) {
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{3, -4, 0}, {3.0f / 7, -4.0f / 7, 0}},
      {{2, 2, 2}, {1.0f / 3, 1.0f / 3, 1.0f / 3}},
      {{0, 0, -5}, {0, 0, -1}},
      {{-1, 1, -2}, {-0.25f, 0.25f, -0.5f}},
  };
  for (const Case& c : cases) {
    Vector3 v = c.in;
    // (3, -4, 0) has an absolute sum of 7, so it becomes (3/7, -4/7, 0), not a unit length vector.
    v.Normalize();
    ExpectVector(c.out, v);
    EXPECT_FLOAT_EQ(1, std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z));
  }
}

TEST(Vector3Test, NormalizeLeavesTheZeroVectorZero) {
  Vector3 v(0, 0, 0);
  // The zero vector stays zero instead of being divided by a zero sum.
  v.Normalize();
  EXPECT_EQ(0, v.x);
  EXPECT_EQ(0, v.y);
  EXPECT_EQ(0, v.z);
}

TEST(Vector3Test, IsEqualUsesStrictBounds) {
  struct Case {
    Vector3 a, b;
    bool equal;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 3}, true},
      {{0, 0, 0}, {0.00009f, -0.00009f, 0}, true},
      {{0, 0, 0}, {0.0001f, 0, 0}, false},
      {{0, 0, 0}, {0, -0.0001f, 0}, false},
      {{0, 0, 0.0001f}, {0, 0, 0}, false},
      {{1, 2, 3}, {1, 2, 3.01f}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.equal, c.a.IsEqual(c.b));
    // Both orders must agree, including for differences of either sign.
    EXPECT_EQ(c.equal, c.b.IsEqual(c.a));
  }
}

TEST(Vector3Test, AbsNegatesNegativeComponents) {
  Vector3 v(-1, 2, -3.5f);
  v.Abs();
  ExpectVector({1, 2, 3.5f}, v);
}

TEST(Vector3Test, TransformIgnoresColumnThree) {
  Matrix m;
  m.Translation(1, 2, 3);
  // The translation is added to every point.
  ExpectVector({1, 2, 3}, Vector3(0, 0, 0).Transform(m));
  ExpectVector({2, 3, 4}, Vector3(1, 1, 1).Transform(m));
  m.m[0][3] = 5;
  m.m[3][3] = 9;
  // Changing m[0][3] and m[3][3] leaves the result alone: the fourth column plays no part and
  // there is no divide by w.
  ExpectVector({2, 3, 4}, Vector3(1, 1, 1).Transform(m));
}

}  // namespace
