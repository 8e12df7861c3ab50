#pragma once
#include "geometry/Vector3.h"

// A virtual slope of 45 degrees laid over a step the track meets, so that the ground probes
// climb or descend it instead of meeting a vertical face. It is a quad 10 units wide whose
// corners are in triangle-strip order, with a box from corners 0 and 3 that bounds its hits.
class StepRamp {
 public:
  static constexpr float kWidth = 10.0f;
  // 45 degrees, as the ramps have always been laid.
  static constexpr float kSlope = 0.785375f;

  // The ramp for a step of `rise` (positive up, negative down) met at `hit`, turned by the
  // tread's heading and pitch. A step up runs from its top edge down to the lower level
  // behind it; a step down from the upper level above the hit down to the lower one ahead.
  static StepRamp Build(const Vector3& hit, float rise, float heading, float pitch);

  // Where the segment from `from` to `to` crosses the ramp's plane strictly inside its box.
  bool Hit(const Vector3& from, const Vector3& to, Vector3* hit) const;

  Vector3 point;
  Vector3 normal;
  Vector3 max;
  Vector3 min;
  Vector3 corners[4];
};
