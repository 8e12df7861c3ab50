/*
 * Tests the matrix and vector helpers, which use row vectors and a left-handed frame. They cover
 * product order, in-place products, rotations, look-at and perspective matrices, inversion with
 * its determinant, homogeneous and normal transforms, cross products, normalisation and viewport
 * projection. Expected matrices are written row by row with Rows and compared entry by entry
 * within a tolerance.
 */
#include "platform/gfxutil/MatrixMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gfx::Matrix;
using gfx::Vector3;

// π/2 to float precision. cos(kHalfPi) is about −4e-8, well inside the 1e-5 tolerance.
constexpr float kHalfPi = 1.57079632679f;

// Fills the matrix row by row; entries not listed stay zero.
Matrix Rows(std::initializer_list<std::initializer_list<float>> rows) {
  Matrix m{};
  int r = 0;
  for (const auto& row : rows) {
    int c = 0;
    for (float v : row) m.m[r][c++] = v;
    ++r;
  }
  return m;
}

// Checks all 16 entries and labels any miss by row and column.
void ExpectMatrix(const Matrix& actual, const Matrix& expected, float tolerance = 1e-5f) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "row " << r << " column " << c;
  }
}

void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Uses the transform that divides by w, so the perspective results below are already projected.
Vector3 Transform(const Vector3& v, const Matrix& m) {
  Vector3 out;
  return *gfxutil::Vec3TransformCoord(&out, &v, &m);
}

TEST(MatrixMathTest, ProductAppliesTheLeftFactorFirst) {
  Matrix shear = Rows({{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  Matrix other = Rows({{1, 0, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  Matrix product;
  // Row 0 of the left factor times the right factor: (1, 2) gives 1 × 1 + 2 × 3 = 7 and 2.
  ExpectMatrix(*gfxutil::MatrixMultiply(&product, &shear, &other),
               Rows({{7, 2, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
  ExpectMatrix(*gfxutil::MatrixMultiply(&product, &other, &shear),
               Rows({{1, 2, 0, 0}, {3, 7, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));

  Matrix move, scale;
  gfxutil::MatrixTranslation(&move, 1, 2, 3);
  gfxutil::MatrixScaling(&scale, 2, 2, 2);
  gfxutil::MatrixMultiply(&product, &move, &scale);
  // The translation row (1, 2, 3) is scaled by 2, so the origin is moved first and then scaled to
  // (2, 4, 6).
  ExpectMatrix(product, Rows({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {2, 4, 6, 1}}));
  ExpectVector(Transform({0, 0, 0}, product), {2, 4, 6});
  // In place, as callers often write it.
  gfxutil::MatrixMultiply(&scale, &scale, &move);
  ExpectMatrix(scale, Rows({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}));
}

TEST(MatrixMathTest, RotationsFollowTheLeftHandedRowVectorLayout) {
  const float c = std::cos(0.5f), s = std::sin(0.5f);
  Matrix m;
  // With row vectors, row 1 is the image of +y: (0, c, s).
  ExpectMatrix(*gfxutil::MatrixRotationX(&m, 0.5f), Rows({{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}));
  ExpectMatrix(*gfxutil::MatrixRotationY(&m, 0.5f), Rows({{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}));
  ExpectMatrix(*gfxutil::MatrixRotationZ(&m, 0.5f), Rows({{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));

  struct Case {
    Matrix* (*rotation)(Matrix*, float);
    Vector3 from, to;
  };
  const Case quarterTurns[] = {
      {gfxutil::MatrixRotationX, {0, 1, 0}, {0, 0, 1}},
      {gfxutil::MatrixRotationY, {0, 0, 1}, {1, 0, 0}},
      {gfxutil::MatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
  };
  // Quarter turns take +y to +z about x, +z to +x about y, and +x to +y about z.
  for (const Case& turn : quarterTurns) ExpectVector(Transform(turn.from, *turn.rotation(&m, kHalfPi)), turn.to);
}

TEST(MatrixMathTest, LookAtPutsTheEyeAtTheOriginLookingAlongZ) {
  Matrix view;
  Vector3 eye{0, 0, -10}, origin{0, 0, 0}, up{0, 1, 0};
  // The eye at z = −10 becomes the origin, so the look-at target sits 10 ahead on +z.
  ExpectMatrix(*gfxutil::MatrixLookAtLH(&view, &eye, &origin, &up),
               Rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}}));

  Vector3 side{5, 0, 0};
  gfxutil::MatrixLookAtLH(&view, &side, &origin, &up);
  // The view's z row is world x's image, (0, 0, −1): the eye looks down −x. World (0, 0, 1) maps
  // to row 2 plus row 3, which is (1, 0, 5).
  ExpectMatrix(view, Rows({{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 5, 1}}));
  // Looking down -x, +z lies to the right.
  ExpectVector(Transform({0, 0, 1}, view), {1, 0, 5});
}

TEST(MatrixMathTest, PerspectiveMapsNearAndFarToDepthZeroAndOne) {
  Matrix projection;
  // cot(π/4) = 1 scales y, 1 / aspect 2 gives 0.5 for x, 101 / (101 − 1) = 1.01 scales z, and −1 ×
  // 1.01 is the z offset.
  gfxutil::MatrixPerspectiveFovLH(&projection, kHalfPi, 2.0f, 1.0f, 101.0f);
  ExpectMatrix(projection, Rows({{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}));
  ExpectVector(Transform({0, 0, 1}, projection), {0, 0, 0});
  ExpectVector(Transform({0, 0, 101}, projection), {0, 0, 1});
  // x 0.5 × 10 = 5, y 5 and z 1.01 × 5 − 1.01 = 4.04 are all divided by w = 5.
  ExpectVector(Transform({10, 5, 5}, projection), {1, 1, 0.808f});

  gfx::Vector4 h;
  Vector3 far{0, 0, 101};
  gfxutil::Vec3Transform(&h, &far, &projection);
  // The homogeneous transform keeps w, with no division: z = 101 × 1.01 − 1.01 = 101.
  EXPECT_FLOAT_EQ(h.z, 101.0f);
  EXPECT_FLOAT_EQ(h.w, 101.0f);
}

TEST(MatrixMathTest, InverseUndoesAProductAndRefusesSingularMatrices) {
  Matrix rotate, move, scale, m, inverse, check;
  gfxutil::MatrixRotationY(&rotate, 0.7f);
  gfxutil::MatrixTranslation(&move, 3, -2, 8);
  gfxutil::MatrixScaling(&scale, 2, 3, 4);
  // Scale, then rotate, then move. The inner product is written to m before the outer call reads
  // it.
  gfxutil::MatrixMultiply(&m, gfxutil::MatrixMultiply(&m, &scale, &rotate), &move);
  float determinant = 0;
  ASSERT_NE(gfxutil::MatrixInverse(&inverse, &determinant, &m), nullptr);
  EXPECT_NEAR(determinant, 24.0f, 1e-4f);
  Matrix identity;
  gfxutil::MatrixIdentity(&identity);
  ExpectMatrix(*gfxutil::MatrixMultiply(&check, &m, &inverse), identity);
  ExpectMatrix(*gfxutil::MatrixMultiply(&check, &inverse, &m), identity);

  Matrix flat, untouched = identity;
  gfxutil::MatrixScaling(&flat, 1, 0, 1);
  // A zero y scale makes the matrix singular. The call must return null, accept a null determinant
  // pointer and leave its output unchanged.
  EXPECT_EQ(gfxutil::MatrixInverse(&untouched, nullptr, &flat), nullptr);
  ExpectMatrix(untouched, identity);
}

TEST(MatrixMathTest, VectorHelpers) {
  Matrix move;
  gfxutil::MatrixTranslation(&move, 5, 6, 7);
  Vector3 v{1, 2, 3}, out;
  // Normals ignore the translation row.
  ExpectVector(*gfxutil::Vec3TransformNormal(&out, &v, &move), {1, 2, 3});
  gfx::Vector4 h;
  // Treats w as 1, so x = 1 + 5.
  gfxutil::Vec3Transform(&h, &v, &move);
  EXPECT_EQ(h.x, 6);
  EXPECT_EQ(h.w, 1);

  struct Cross {
    Vector3 a, b, product;
  };
  const Cross crosses[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
  };
  // (1,2,3) × (4,5,6) = (2·6 − 3·5, 3·4 − 1·6, 1·5 − 2·4) = (−3, 6, −3).
  for (const Cross& c : crosses) ExpectVector(*gfxutil::Vec3Cross(&out, &c.a, &c.b), c.product);

  Vector3 long_{3, 4, 0}, zero{0, 0, 0};
  // (3, 4, 0) has length 5.
  ExpectVector(*gfxutil::Vec3Normalize(&out, &long_), {0.6f, 0.8f, 0});
  // A zero vector must give zeros rather than a division by zero.
  gfxutil::Vec3Normalize(&out, &zero);
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_EQ(out.y, 0.0f);
  EXPECT_EQ(out.z, 0.0f);
}

TEST(MatrixMathTest, ProjectLandsOnViewportPixels) {
  gfx::Viewport viewport{10, 20, 200, 100, 0.5f, 1.0f};
  Vector3 out, centre{0, 0, 0}, corner{1, 1, 0.5f};
  // Null matrices act as identity. x = 10 + 200 × (0 + 1) / 2 = 110, y = 20 + 100 × (1 − 0) / 2 =
  // 70, and z is mapped from 0..1 onto 0.5..1. The corner gives 210, 20 and 0.5 + 0.5 × 0.5 =
  // 0.75.
  ExpectVector(*gfxutil::Vec3Project(&out, &centre, &viewport, nullptr, nullptr, nullptr), {110, 70, 0.5f});
  ExpectVector(*gfxutil::Vec3Project(&out, &corner, &viewport, nullptr, nullptr, nullptr), {210, 20, 0.75f});

  Matrix view, projection, world;
  Vector3 eye{0, 0, -10}, up{0, 1, 0};
  gfxutil::MatrixLookAtLH(&view, &eye, &centre, &up);
  gfxutil::MatrixPerspectiveFovLH(&projection, kHalfPi, 2.0f, 1.0f, 101.0f);
  gfxutil::MatrixTranslation(&world, 5, 5, 0);
  // (5, 5, 0) is 10 in front of the eye: x 0.25 and y 0.5 in clip space, depth 0.909.
  ExpectVector(*gfxutil::Vec3Project(&out, &centre, &viewport, &projection, &view, &world), {135, 45, 0.9545f});
}

}  // namespace
