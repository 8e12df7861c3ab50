#pragma once
#include <cstdint>

#include "geometry/Vector3.h"
#include "platform/ui/Rect.h"

// The orbit camera of a 3D view, for both programs: the eye 15 units from the target along a
// pitch and a yaw in degrees. Ctrl-drags orbit, pan and zoom; pans and zoom are kept until
// the next frame moves the target by them.
struct OrbitCamera {
  // radiansPerDegree: the factor the program turns degrees with.
  explicit OrbitCamera(float radiansPerDegree) : radiansPerDegree(radiansPerDegree) {}

  // The offset from the target at this pitch, yaw and distance.
  Vector3 Offset(float pitchDegrees, float yawDegrees, float distance) const;
  // Pending pans and zoom move the target, 0.1 units a step, and are spent.
  void ApplyPendingMoves();
  void PlaceEye() { eye = target + Offset(pitch, yaw, kDistance); }
  void SetPreset(float presetPitch, float presetYaw, const Vector3& presetTarget);
  // A Ctrl-drag to the point from lastMouse: the left button orbits (0.3 degrees a pixel,
  // pitch kept within 89 degrees of level) and answers true, the right button sets the
  // pans, the middle one the zoom. lastMouse is left to the caller.
  bool Drag(unsigned flags, ui::Point point);

  static constexpr float kDistance = 15;
  float radiansPerDegree;
  ui::Point lastMouse{0, 0};
  float pitch = 45;
  float yaw = 180;
  float zoomRequest = 0;
  int32_t panVertical = 0;
  int32_t panHorizontal = 0;
  Vector3 eye{0, 0, 0};
  Vector3 target{0, 100, -150};
  Vector3 up{0, 1, 0};
};
