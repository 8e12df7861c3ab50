#pragma once
#include <cstdint>

#include "platform/gfx/DeviceState.h"

namespace gfx {

class Texture;

// Groups of the device state as they were before their first change since the last Clear.
// Draws held back were set up with that state: when a later draw finds every changed group
// back as it was (a change undone before the next draw), it draws exactly as they do and
// may join them. Lights are not copied: a change of lights is never taken as undone.
class StateSnapshot {
 public:
  // Keeps the group as it is now, unless it was kept since the last Clear.
  void Keep(const DeviceState& state, DeviceState::Group group);
  // Whether every kept group holds again what it held when kept.
  bool Unchanged(const DeviceState& state) const;
  // Gives the kept groups of a state that is Unchanged the versions they had when kept, so
  // that nothing is sent to OpenGL again for them, and forgets them.
  void Restore(DeviceState& state);
  void Clear() { kept_ = 0; }

 private:
  bool Kept(DeviceState::Group group) const { return (kept_ >> group) & 1; }

  uint32_t kept_ = 0;  // a bit per group
  uint64_t versions_[DeviceState::kGroupCount] = {};
  Matrix transforms_[3];
  Material material_{};
  uint32_t stageStates_[kMaxTextureStages][kTextureStageStateCount];
  Texture* textures_[kMaxTextureStages];
  uint32_t renderStates_[kRenderStateCount];
};

}  // namespace gfx
