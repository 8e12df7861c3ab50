#pragma once
#include "geometry/Matrix.h"

class Vector3;

// How a view pictures the neighbourhood of one world point. A world step d there moves the
// point's picture by exactly J d / (1 + g . d) pixels (x to the right, y down the screen), where
// J = pixelsPerUnit * turn's first two columns and g = depthGrowth: perspective shrinks the
// picture of a step that goes away from the eye. (d * turn).z is the step's depth, negated as
// the overlays draw it. turn is thus the projection's derivative at the point, scaled so that a
// step across the line of sight keeps its length: at the middle of a view with square pixels
// it is the view's rotation turned half a circle about x. pixelsPerUnit is 0 where the point
// has no picture (at or behind the eye).
class ScreenMap {
 public:
  // The map of a view with these matrices and this client size at a world point.
  static ScreenMap At(const Vector3& point, const Matrix& view, const Matrix& proj, float width, float height);

  Matrix turn;
  float pixelsPerUnit = 0;
  // The growth of the point's distance from the eye, relative to that distance, per world
  // unit along x, y and z.
  float depthGrowth[3] = {0, 0, 0};
};
