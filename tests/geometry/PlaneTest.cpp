#include "geometry/Plane.h"

#include <gtest/gtest.h>

namespace {

struct Coefficients {
  double a, b, c, d;
};

TEST(PlaneTest, SetKeepsTheOffsetNonNegative) {
  struct Case {
    const char* name;
    float points[9];
    Coefficients plane;
  } cases[] = {
      // u x v = (0, 0, 1) and d = -1: all four are negated.
      {"flipped", {0, 0, 1, 1, 0, 1, 0, 1, 1}, {0, 0, -1, 1}},
      // The same points in the other winding need no flip.
      {"kept", {0, 0, 1, 0, 1, 1, 1, 0, 1}, {0, 0, -1, 1}},
      {"below the origin", {0, -2, 0, 0, -2, 1, 1, -2, 0}, {0, 1, 0, 2}},
      // Through the origin: the orientation of u x v is kept either way.
      {"origin, one winding", {0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, -1, 0, 0}},
      {"origin, other winding", {0, 0, 0, 0, 0, 1, 1, 0, 0}, {0, 1, 0, 0}},
      // Normal not normalised: its length is twice the triangle's area.
      {"scaled", {3, 0, 0, 3, 2, 0, 3, 0, 2}, {-4, 0, 0, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float* p = c.points;
    const Plane plane(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    EXPECT_DOUBLE_EQ(c.plane.a, plane.a);
    EXPECT_DOUBLE_EQ(c.plane.b, plane.b);
    EXPECT_DOUBLE_EQ(c.plane.c, plane.c);
    EXPECT_DOUBLE_EQ(c.plane.d, plane.d);
    for (int k = 0; k < 9; k += 3) EXPECT_TRUE(plane.Contains(p[k], p[k + 1], p[k + 2]));
  }
}

TEST(PlaneTest, DefaultIsAllZero) {
  const Plane plane;
  EXPECT_EQ(0, plane.a);
  EXPECT_EQ(0, plane.b);
  EXPECT_EQ(0, plane.c);
  EXPECT_EQ(0, plane.d);
}

// The plane z = 1 (0, 0, -1, 1) and rays along z from various origins.
TEST(PlaneTest, IntersectRayAcceptsTDownToMinusOneHundredth) {
  const Plane plane(0, 0, 1, 1, 0, 1, 0, 1, 1);
  struct Case {
    float originZ, dirZ;
    bool hit;
  } cases[] = {
      {0, 1, true},          // t = 1
      {0, -1, false},        // t = -1
      {1.005f, 1, true},     // t = -0.005: just behind the origin
      {1.02f, 1, false},     // t = -0.02
      {1.0099f, 1, true},    // t just above -0.01
      {1.0101f, 1, false},   // t just below -0.01
      {0.99f, -1, true},     // t = -0.01 seen along the other direction
      {5, -2, true},         // t = 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.originZ);
    Vector3 out(9, 9, 9);
    EXPECT_EQ(c.hit, plane.IntersectRay(&out, Vector3(0.5f, 0.25f, c.originZ),
                                        Vector3(0, 0, c.dirZ)));
    if (c.hit) {
      EXPECT_FLOAT_EQ(0.5f, out.x);
      EXPECT_FLOAT_EQ(0.25f, out.y);
      EXPECT_FLOAT_EQ(1, out.z);
    }
  }
}

TEST(PlaneTest, IntersectRayParallelToThePlaneMisses) {
  const Plane plane(0, 0, 1, 1, 0, 1, 0, 1, 1);
  Vector3 out(9, 9, 9);
  EXPECT_FALSE(plane.IntersectRay(&out, Vector3(0, 0, 0), Vector3(1, 1, 0)));
  EXPECT_FALSE(plane.IntersectRay(&out, Vector3(0, 0, 1), Vector3(1, 0, 0)));
  EXPECT_EQ(9, out.x);
}

TEST(PlaneTest, ContainsUsesTheUnnormalisedEquation) {
  const Plane plane(3, 0, 0, 3, 2, 0, 3, 0, 2);  // -4 x + 12 = 0
  EXPECT_TRUE(plane.Contains(3, 100, -50));
  EXPECT_TRUE(plane.Contains(3.00002f, 0, 0));  // residual 0.00008
  EXPECT_FALSE(plane.Contains(3.00003f, 0, 0));  // residual 0.00012
}

TEST(PlaneTest, EqualityIsExactAndAssignmentCopies) {
  const Plane p(0, 0, 1, 1, 0, 1, 0, 1, 1);
  Plane q;
  EXPECT_FALSE(p == q);
  q = p;
  EXPECT_TRUE(p == q);
  q.d += 1e-12;
  EXPECT_FALSE(p == q);
}

}  // namespace
