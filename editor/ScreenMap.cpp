#include "editor/ScreenMap.h"

#include <cmath>

#include "editor/ScreenCoordinate.h"
#include "geometry/Vector3.h"

namespace {

// Nearer to the eye than this (in the projection's w) a point has no usable picture.
constexpr double kMinDepth = 1e-6;

struct Clip {
  double x, y, z, w;
};

// The row vector (v, w) times the matrix.
Clip Times(const Vector3& v, double w, const Matrix& m) {
  const auto column = [&](int c) {
    return double(v.x) * m.m[0][c] + double(v.y) * m.m[1][c] + double(v.z) * m.m[2][c] + w * m.m[3][c];
  };
  return {column(0), column(1), column(2), column(3)};
}

}  // namespace

ScreenMap ScreenMap::At(const Vector3& point, const Matrix& view, const Matrix& proj, float width, float height) {
  ScreenMap map;
  const Matrix all = view * proj;
  const Clip at = Times(point, 1, all);
  // The derivative of the picture ((x / w + 1) width / 2, (1 - y / w) height / 2) along a
  // step whose image through the projection is d.
  const auto picture = [&](const Clip& d, double* sx, double* sy) {
    *sx = width / 2.0 * (d.x * at.w - at.x * d.w) / (at.w * at.w);
    *sy = -height / 2.0 * (d.y * at.w - at.y * d.w) / (at.w * at.w);
  };
  // The scale: the picture of a step up across the line of sight.
  double ux = 0, uy = 0;
  if (at.w > kMinDepth) picture(Times(Vector3(0, 1, 0), 0, proj), &ux, &uy);
  const double scale = std::sqrt(ux * ux + uy * uy);
  if (!(scale > 0) || !std::isfinite(scale)) {
    map.turn = ScreenCoordinate::ScreenTransform(view);
    return map;
  }
  for (int axis = 0; axis < 3; ++axis) {
    const Vector3 step(axis == 0 ? 1 : 0, axis == 1 ? 1 : 0, axis == 2 ? 1 : 0);
    const Clip image = Times(step, 0, all);
    double sx, sy;
    picture(image, &sx, &sy);
    map.turn.m[axis][0] = static_cast<float>(sx / scale);
    map.turn.m[axis][1] = static_cast<float>(sy / scale);
    map.turn.m[axis][2] = -view.m[axis][2];
    map.depthGrowth[axis] = static_cast<float>(image.w / at.w);
  }
  map.turn.m[3][3] = 1;
  map.pixelsPerUnit = static_cast<float>(scale);
  return map;
}
