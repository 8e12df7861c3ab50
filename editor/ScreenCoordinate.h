#pragma once
#include "platform/ui/Rect.h"

class Matrix;
class Vector3;

// Screen positions computed in floating point become whole pixels here. Values are clamped
// before the truncation, so a far, behind-camera or non-finite point gives a distant but valid
// pixel (0 for NaN) instead of an overflowing conversion.
class ScreenCoordinate {
 public:
  static constexpr double kLimit = 1.0e6;

  static int Truncate(double value);
  static ui::Point Point(double x, double y) { return {Truncate(x), Truncate(y)}; }
  // The point transformed by the matrix (no division by w), x and y truncated, then moved by
  // offset: how the overlays place their points.
  static ui::Point Place(const Vector3& p, const Matrix& m, ui::Point offset);
  // The view matrix followed by a turn of 3.14 about x, which negates y and z, so that the
  // view's upward direction points up on the screen, whose y grows downward.
  static Matrix ScreenTransform(const Matrix& view);
  // a - b, kept inside the limits.
  static ui::Point Difference(ui::Point a, ui::Point b);
};
