#include "simulator/StepRamp.h"

#include <algorithm>
#include <cmath>

#include "simulator/SimMatrix.h"

StepRamp StepRamp::Build(const Vector3& hit, float rise, float heading, float pitch) {
  const float run = static_cast<float>(rise / std::tan(double(kSlope)));
  const float half = kWidth / 2;
  // Local offsets: x across, y up, z forward. The upper edge is at the hit for a step up and
  // above it for a step down.
  const float top = rise > 0 ? 0 : -rise;
  const float bottom = rise > 0 ? -rise : 0;
  const Vector3 local[4] = {{half, top, 0}, {-half, top, 0}, {half, bottom, -run}, {-half, bottom, -run}};
  const Matrix toWorld = SimMatrix::RotationY(heading) * SimMatrix::RotationX(-pitch);
  StepRamp ramp;
  for (int k = 0; k < 4; ++k) ramp.corners[k] = hit + local[k].Transform(toWorld);
  // Corner 0 lies on the slope for both kinds; the hit itself does only for a step up (for a
  // step down it is on the lower level, below the slope, where no probe could ever meet it).
  ramp.point = ramp.corners[0];
  ramp.max = ramp.corners[0];
  ramp.min = ramp.corners[3];
  float* lo[3] = {&ramp.min.x, &ramp.min.y, &ramp.min.z};
  float* hi[3] = {&ramp.max.x, &ramp.max.y, &ramp.max.z};
  for (int a = 0; a < 3; ++a) {
    if (*lo[a] > *hi[a]) std::swap(*lo[a], *hi[a]);
  }
  ramp.normal = (ramp.corners[1] - ramp.corners[0]).Cross(ramp.corners[2] - ramp.corners[0]);
  ramp.normal.Normalize();
  return ramp;
}

bool StepRamp::Hit(const Vector3& from, const Vector3& to, Vector3* hit) const {
  const Vector3 along = to - from;
  const float d = Dot(along, normal);
  if (std::fabs(d) < 0.001f) return false;
  const float t = Dot(point - from, normal) / d;
  if (t < 0 || t > 1) return false;
  const Vector3 h = from + along * t;
  if (!(min.x < h.x && h.x < max.x && min.y < h.y && h.y < max.y && min.z < h.z && h.z < max.z)) return false;
  *hit = h;
  return true;
}
