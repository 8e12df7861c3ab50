#pragma once
#include "geometry/Vector3.h"

// A turn as a 3 x 3 rotation in doubles, in the order the pose matrices apply angles: a row
// vector p turns as p x Rx(x) x Ry(y) x Rz(z). Turns compose exactly as matrices and are given
// back as angles of the same convention, so that a turn followed by another (an object's own
// turn, then its group's) can be stored as one set of angles. Euler angles do not add.
class EulerTurn {
 public:
  static EulerTurn FromAngles(const Vector3& angles);

  // This turn followed by `next`.
  EulerTurn Then(const EulerTurn& next) const;
  // Angles whose turn is this one, of all such the nearest to `near` (each angle within a half
  // turn of near's), so that turns about one axis give the sum of their angles and a value the
  // user typed keeps its range. When y is at a quarter turn, x and z turn about the same axis:
  // z then keeps near's value and x carries the rest.
  Vector3 Angles(const Vector3& near) const;
  // The row vector p turned.
  Vector3 Turn(const Vector3& p) const;

 private:
  double m[3][3] = {};
};
