#pragma once
#include "geometry/Vector3.h"

// One wheel of a track, in the robot's frame (x across, y up, z forward), with where the belt
// meets and leaves it and its ground probe.
class TreadWheel {
 public:
  // The wheel's turn in radians for the belt at `beltOffset`: one full turn (-6.283) for
  // every circumference travelled, a whole number of circumferences past 0 showing as a full
  // turn. A wheel without a positive radius does not turn.
  float Spin(float beltOffset) const;

  float radius = 0;
  // The first wheel's width is the belt's width.
  float width = 0;
  Vector3 centre;
  Vector3 meshScale;
  bool arrivalSide = false;
  bool departureSide = false;
  bool reverseArc = false;
  bool onGround = false;
  // Drawing writes the spin into x.
  Vector3 rotation;
  // Degrees.
  float arrivalAngle = 0;
  Vector3 arrivalPoint;
  float departureAngle = 0;
  Vector3 departurePoint;
  Vector3 probeTop;
  Vector3 contact;
  // 10 for a wheel on the ground, else 0.
  float probeLength = 0;
};
