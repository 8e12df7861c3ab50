#pragma once
#include "geometry/Matrix.h"
#include "geometry/Vector3.h"

// The matrices that the robot and its treads compose their poses from, each made in one
// expression so that a pose reads as the product it is (left factor first). Radians.
class SimMatrix {
 public:
  static Matrix RotationX(float angle);
  static Matrix RotationY(float angle);
  static Matrix RotationZ(float angle);
  static Matrix Translation(const Vector3& p);
  static Matrix Scaling(const Vector3& s);
};
