/*
 * Turns a pitch, yaw and distance into an offset from the target, and spends on the target the
 * pans and zoom that Drag only records. ApplyPendingMoves moves the target by the pending requests
 * and zeroes them. PlaceEye then puts the eye at kDistance from the target, so calling it after
 * ApplyPendingMoves places the eye about the moved target. SetPreset replaces pitch, yaw and
 * target at once.
 */
#include "geometry/OrbitCamera.h"

#include <cmath>
#include <cstdlib>

#include "platform/ui/Messages.h"

namespace {

constexpr float kStep = 0.1f;

}  // namespace

Vector3 OrbitCamera::Offset(float pitchDegrees, float yawDegrees, float distance) const {
  // At pitch 0 and yaw 0 the offset is (0, 0, distance); pitch 90 gives (0, distance, 0). h is the
  // offset's length in the ground plane, which the yaw splits between x and z.
  const float p = pitchDegrees * radiansPerDegree, w = yawDegrees * radiansPerDegree;
  const float h = std::cos(p) * distance;
  return {std::sin(w) * h, std::sin(p) * distance, std::cos(w) * h};
}

// A horizontal pan moves the target sideways in the ground plane; a vertical pan moves it
// up or down across the line of sight; the zoom moves it along the line of sight.
void OrbitCamera::ApplyPendingMoves() {
  if (panHorizontal != 0) {
    // Turning the yaw by 90 degrees points the offset sideways; the pan's sign picks the side.
    const Vector3 o = Offset(pitch, panHorizontal < 0 ? yaw + 90 : yaw - 90, 1);
    // x and z are scaled by the sum of their absolute values, not by their length. Example: o =
    // (0.7, _, 0.7) with a pan of 2 gives length 0.2 and moves x and z by 0.1 each.
    const float sum = std::fabs(o.x) + std::fabs(o.z);
    const float length = kStep * float(std::abs(panHorizontal));
    // The sum is zero only when the pitch makes the offset vertical; the pan is then dropped but
    // still spent.
    if (sum > 0) {
      target.x += length * o.x / sum;
      target.z += length * o.z / sum;
    }
    panHorizontal = 0;
  }
  if (panVertical != 0) {
    // Turning the pitch by 90 degrees gives the direction across the line of sight, with a length
    // of 0.1 per step.
    target = target + Offset(panVertical < 0 ? pitch + 90 : pitch - 90, yaw, kStep * float(std::abs(panVertical)));
    panVertical = 0;
  }
  if (zoomRequest != 0) {
    // The request's sign chooses toward the eye's side or away from it.
    target = target + Offset(pitch, yaw, kStep * zoomRequest);
    zoomRequest = 0;
  }
}

void OrbitCamera::SetPreset(float presetPitch, float presetYaw, const Vector3& presetTarget) {
  pitch = presetPitch;
  yaw = presetYaw;
  target = presetTarget;
}

bool OrbitCamera::Drag(unsigned flags, ui::Point point) {
  if (flags & ui::MK_LBUTTON) {
    // Moving the mouse up (a smaller y) raises the pitch.
    pitch += float(lastMouse.y - point.y) * 0.3f;
    yaw += float(lastMouse.x - point.x) * 0.3f;
    pitch = std::fmax(-89.0f, std::fmin(89.0f, pitch));
    return true;
  }
  if (flags & ui::MK_RBUTTON) {
    // Each pixel becomes three 0.1-unit steps.
    panHorizontal = static_cast<int32_t>((lastMouse.x - point.x) * 3);
    panVertical = static_cast<int32_t>((lastMouse.y - point.y) * 3);
  } else if (flags & ui::MK_MBUTTON) {
    // Dragging up one pixel gives -10, which moves the target one unit away from the eye's side.
    zoomRequest = -10.0f * float(lastMouse.y - point.y);
  }
  return false;
}
