#include "geometry/Sphere.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectVector(const Vector3& expected, const Vector3& actual) {
  EXPECT_FLOAT_EQ(expected.x, actual.x);
  EXPECT_FLOAT_EQ(expected.y, actual.y);
  EXPECT_FLOAT_EQ(expected.z, actual.z);
}

Sphere Through(std::initializer_list<Vector3> points) {
  Sphere sphere;
  for (const Vector3& p : points) sphere.AddPoint(p.x, p.y, p.z);
  sphere.Compute();
  return sphere;
}

TEST(SphereTest, CentreOfTheBoxAndLargestDistance) {
  struct Case {
    const char* name;
    std::initializer_list<Vector3> points;
    Vector3 centre;
    double radius;
  } cases[] = {
      {"two points", {{0, 0, 0}, {2, 0, 0}}, {1, 0, 0}, 1},
      // The centre is the box's, not the mean of the points.
      {"box centre", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}}, {2, 0, 0}, 2},
      {"corners", {{-1, -2, -2}, {1, 2, 2}}, {0, 0, 0}, 3},
      // The low seed is 1e7 for y and z: a y above it does not lower that component.
      {"above the y seed", {{0, 2e7f, 0}, {0, 3e7f, 0}}, {0, 2e7f, 0}, 1e7},
      {"no points", {}, {0, -45000000, -45000000}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sphere sphere = Through(c.points);
    ExpectVector(c.centre, sphere.GetCentre());
    EXPECT_DOUBLE_EQ(c.radius, sphere.GetRadius());
    EXPECT_DOUBLE_EQ(c.radius * c.radius, sphere.radiusSq);
  }
}

TEST(SphereTest, ComputeReturnsTheCentre) {
  Sphere sphere;
  sphere.AddPoint(2, 4, 6);
  ExpectVector({2, 4, 6}, sphere.Compute());
  EXPECT_EQ(100, sphere.Points().Capacity());
}

// Unit sphere at (10, 0, 0); rays along various directions.
TEST(SphereTest, IntersectRayIsPermissive) {
  const Sphere sphere = Through({{9, 0, 0}, {11, 0, 0}});
  struct Case {
    const char* name;
    Vector3 origin, dir;
    bool hit;
  } cases[] = {
      {"straight at it", {0, 0, 0}, {1, 0, 0}, true},
      {"pointing away", {0, 0, 0}, {-1, 0, 0}, false},
      {"from inside, away", {10.5f, 0, 0}, {1, 0, 0}, true},
      {"from inside, sideways", {10, 0, 0}, {0, 0, 1}, true},
      // A line passing 5 units to the side of the centre is still accepted...
      {"far to the side", {0, 5, 0}, {1, 0, 0}, true},
      // ...but not one that runs at right angles to the centre's direction.
      {"perpendicular, outside", {10, 5, 0}, {0, 0, 1}, false},
      {"behind the origin", {20, 0.5f, 0}, {1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 hit;
    EXPECT_EQ(c.hit, sphere.IntersectRay(c.origin, c.dir, &hit));
  }
}

TEST(SphereTest, HitPointIsOnTheScaledRay) {
  const Sphere sphere = Through({{9, 0, 0}, {11, 0, 0}});
  Vector3 hit;
  ASSERT_TRUE(sphere.IntersectRay(Vector3(0, 0, 0), Vector3(1, 0, 0), &hit));
  // D = (100, 0, 0); tca = 1000, thc = sqrt(1 - (100 - 1e6)) = 999.95...; t = tca - thc.
  EXPECT_NEAR(100 * (1000 - std::sqrt(1 - (100 - 1e6))), hit.x, 0.01);
  EXPECT_EQ(0, hit.y);
  EXPECT_TRUE(sphere.IntersectRay(Vector3(0, 0, 0), Vector3(1, 0, 0), nullptr));
}

TEST(SphereTest, AssignmentAndCopyTakeCentreAndRadiusOnly) {
  const Sphere source = Through({{0, 0, 0}, {2, 0, 0}});
  Sphere target;
  target.AddPoint(5, 5, 5);
  target = source;
  ExpectVector({1, 0, 0}, target.GetCentre());
  EXPECT_EQ(1, target.GetRadius());
  EXPECT_EQ(1, target.radiusSq);
  EXPECT_EQ(1, target.Points().Count());
  const Sphere copy(source);
  EXPECT_EQ(1, copy.GetRadius());
  EXPECT_EQ(0, copy.Points().Count());
}

}  // namespace
