/*
 * Tests ScreenMap::At, which gives a point's pixels per world unit and a turn matrix. The first
 * two columns of that matrix, scaled by pixels per unit, tell how a step along each world axis
 * moves the point on screen. The tests build a left-handed camera with the gfxutil helpers,
 * project points with Vec3Project, and compare the map with finite differences. A point at or
 * behind the eye must give zero pixels per unit.
 */
#include "editor/ScreenMap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Vector3.h"
#include "platform/gfxutil/MatrixMath.h"

namespace {

struct Camera {
  Matrix view, proj;
  float width, height;
};

// The near plane is 1 and the far plane 400; up is +y.
Camera MakeCamera(const Vector3& eye, const Vector3& target, float fov, float aspect, float width, float height) {
  Camera c{{}, {}, width, height};
  gfx::Matrix m;
  const gfx::Vector3 e{eye.x, eye.y, eye.z}, t{target.x, target.y, target.z}, up{0, 1, 0};
  gfxutil::MatrixLookAtLH(&m, &e, &t, &up);
  c.view = Matrix(m);
  gfxutil::MatrixPerspectiveFovLH(&m, fov, aspect, 1.0f, 400.0f);
  c.proj = Matrix(m);
  return c;
}

// The viewport spans the camera's full width and height with depth 0 to 1, the same size that is
// passed to ScreenMap::At.
Vector3 Project(const Camera& c, const Vector3& p) {
  const gfx::Viewport viewport{0, 0, uint32_t(c.width), uint32_t(c.height), 0.0f, 1.0f};
  const gfx::Matrix view = c.view.ToDevice(), proj = c.proj.ToDevice();
  const gfx::Vector3 in{p.x, p.y, p.z};
  gfx::Vector3 out{};
  gfxutil::Vec3Project(&out, &in, &viewport, &proj, &view, nullptr);
  return {out.x, out.y, out.z};
}

// The map predicts where small steps along each axis take a point's picture, also off the
// middle of a view whose pixels are not square, where perspective bends the axes' pictures.
TEST(ScreenMap, PredictsThePictureOfSmallStepsAlongEachAxis) {
  // In the from-above case the eye is moved 0.001 along z, because looking straight down would
  // make the view direction parallel to the +y up vector.
  const struct {
    const char* what;
    Camera camera;
    Vector3 point;
  } cases[] = {
      {"level, off to the side", MakeCamera({0, 50, 165}, {0, 50, 150}, 0.785398f, 1.2f, 300, 250), {40, 30, -20}},
      {"from above", MakeCamera({0, 115, 0.001f}, {0, 100, 0}, 0.785398f, 1.2f, 300, 250), {20, 30, -20}},
      {"slanting, stretched pixels", MakeCamera({0, 110, -160}, {0, 100, -150}, 1.0f, 1.0472f, 300, 250), {20, 30, -20}},
  };
  for (const auto& c : cases) {
    const ScreenMap map = ScreenMap::At(c.point, c.camera.view, c.camera.proj, c.camera.width, c.camera.height);
    ASSERT_GT(map.pixelsPerUnit, 0) << c.what;
    const Vector3 at = Project(c.camera, c.point);
    for (int axis = 0; axis < 3; ++axis) {
      // The difference quotient over a 0.01-unit step stands for the derivative; the map must
      // match it within 0.02 pixels per unit in screen x and y.
      const float h = 0.01f;
      const Vector3 step(axis == 0 ? h : 0, axis == 1 ? h : 0, axis == 2 ? h : 0);
      const Vector3 moved = Project(c.camera, c.point + step);
      EXPECT_NEAR((moved.x - at.x) / h, map.turn.m[axis][0] * map.pixelsPerUnit, 0.02f) << c.what << " axis " << axis;
      EXPECT_NEAR((moved.y - at.y) / h, map.turn.m[axis][1] * map.pixelsPerUnit, 0.02f) << c.what << " axis " << axis;
    }
  }
}

TEST(ScreenMap, APointAtOrBehindTheEyeHasNoPicture) {
  const Camera c = MakeCamera({0, 0, 0}, {0, 0, 10}, 0.785398f, 1.0f, 200, 200);
  // The camera looks along +z, so both the eye itself and a point 20 units behind it must give no
  // map.
  for (const Vector3& p : {Vector3(0, 0, 0), Vector3(3, 1, -20)})
    EXPECT_EQ(ScreenMap::At(p, c.view, c.proj, c.width, c.height).pixelsPerUnit, 0) << p.z;
}

}  // namespace
