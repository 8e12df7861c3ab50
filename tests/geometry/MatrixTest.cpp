/*
 * Tests for the 4x4 Matrix applied to row vectors: quarter-turn rotations about each axis,
 * rotation overwriting all sixteen entries, the product order in which the left factor applies
 * first, scaling and translation entries, and a round trip through the device matrix type.
 * ExpectNear allows 1e-6 because a float quarter turn leaves cosine values just off zero.
 */
#include "geometry/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Vector3.h"

namespace {

constexpr float kHalfPi = 1.57079632679f;

void ExpectNear(const Vector3& expected, const Vector3& actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-6);
  EXPECT_NEAR(expected.y, actual.y, 1e-6);
  EXPECT_NEAR(expected.z, actual.z, 1e-6);
}

// Only 'x', 'y' and 'z' set a rotation; any other letter returns m without one.
Matrix Rotation(char axis, float angle) {
  Matrix m;
  if (axis == 'x') m.RotationX(angle);
  if (axis == 'y') m.RotationY(angle);
  if (axis == 'z') m.RotationZ(angle);
  return m;
}

// Left-handed rotations of a quarter turn, row vectors.
TEST(MatrixTest, RotationsTurnTheAxesLeftHanded) {
  struct Case {
    char axis;
    Vector3 in, out;
  } cases[] = {
      {'x', {0, 1, 0}, {0, 0, 1}}, {'x', {0, 0, 1}, {0, -1, 0}}, {'x', {1, 0, 0}, {1, 0, 0}},
      {'y', {0, 0, 1}, {1, 0, 0}}, {'y', {1, 0, 0}, {0, 0, -1}}, {'y', {0, 1, 0}, {0, 1, 0}},
      {'z', {1, 0, 0}, {0, 1, 0}}, {'z', {0, 1, 0}, {-1, 0, 0}}, {'z', {0, 0, 1}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    ExpectNear(c.out, c.in.Transform(Rotation(c.axis, kHalfPi)));
  }
}

TEST(MatrixTest, RotationSetsEverySixteenValues) {
  Matrix m;
  for (auto& row : m.m) {
    // Filling with 7 first shows that RotationY also writes the entries it leaves at 0 or 1.
    for (float& value : row) value = 7;
  }
  m.RotationY(0.5f);
  const float expected[4][4] = {{std::cos(0.5f), 0, -std::sin(0.5f), 0},
                                {0, 1, 0, 0},
                                {std::sin(0.5f), 0, std::cos(0.5f), 0},
                                {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(expected[r][c], m.m[r][c]) << r << c;
  }
}

TEST(MatrixTest, TheLeftFactorAppliesFirst) {
  Matrix scale, move;
  scale.Scaling(2, 2, 2);
  move.Translation(1, 0, 0);
  // With row vectors, scale * move scales first: (1, 0, 0) becomes 2, then 3; move * scale gives
  // (1 + 1) * 2 = 4.
  ExpectNear({3, 0, 0}, Vector3(1, 0, 0).Transform(scale * move));
  ExpectNear({4, 0, 0}, Vector3(1, 0, 0).Transform(move * scale));

  Matrix turn;
  turn.RotationZ(kHalfPi);
  // Moving to (2, 0, 0) and then turning a quarter turn about z gives (0, 2, 0); turning first
  // gives (0, 1, 0), and moving then gives (1, 1, 0).
  ExpectNear({0, 2, 0}, Vector3(1, 0, 0).Transform(move * turn));
  ExpectNear({1, 1, 0}, Vector3(1, 0, 0).Transform(turn * move));
}

TEST(MatrixTest, ScalingAndTranslationValues) {
  Matrix m;
  m.Scaling(2, 3, 4);
  ExpectNear({2, 3, 4}, Vector3(1, 1, 1).Transform(m));
  EXPECT_EQ(1, m.m[3][3]);
  EXPECT_EQ(0, m.m[0][1]);
  m.Translation(1, 2, 3);
  EXPECT_EQ(1, m.m[0][0]);
  EXPECT_EQ(3, m.m[3][2]);
  EXPECT_EQ(0, m.m[2][3]);
}

TEST(MatrixTest, ConvertsToAndFromTheDeviceUnchanged) {
  Matrix m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m.m[r][c] = float(r * 4 + c);
  }
  const gfx::Matrix device = m.ToDevice();
  // Entry [1][2] was set to 1 * 4 + 2 = 6, so the device matrix keeps the same row and column
  // order.
  EXPECT_EQ(6, device.m[1][2]);
  const Matrix back(device);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], back.m[r][c]);
  }
}

}  // namespace
