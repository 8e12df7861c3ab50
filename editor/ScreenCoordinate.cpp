/*
 * Turns floating-point screen positions into whole pixels, clamping before the cast so no
 * conversion overflows, and builds the matrix that flips a view into screen orientation.
 */
#include "editor/ScreenCoordinate.h"

#include <algorithm>
#include <cmath>

#include "geometry/Matrix.h"
#include "geometry/Vector3.h"

int ScreenCoordinate::Truncate(double value) {
  // NaN fails every comparison, so clamp would pass it through to the cast; it becomes 0 instead.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

ui::Point ScreenCoordinate::Place(const Vector3& p, const Matrix& m, ui::Point offset) {
  const Vector3 t = p.Transform(m);
  return Point(double(Truncate(t.x)) + offset.x, double(Truncate(t.y)) + offset.y);
}

ui::Point ScreenCoordinate::Difference(ui::Point a, ui::Point b) { return Point(double(a.x) - b.x, double(a.y) - b.y); }

Matrix ScreenCoordinate::ScreenTransform(const Matrix& view) {
  Matrix turn;
  turn.RotationX(3.14f);
  return view * turn;
}
