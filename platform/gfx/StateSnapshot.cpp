/*
 * Keep copies a group's data and version the first time the group is touched after a Clear, and
 * marks it with a bit. Unchanged compares each kept copy with the current state byte for byte.
 * Restore writes the kept versions back and clears the marks. Callers keep a group before changing
 * it, test Unchanged at the next draw, and restore only when it held.
 */
#include "platform/gfx/StateSnapshot.h"

#include <cstring>

namespace gfx {

void StateSnapshot::Keep(const DeviceState& state, DeviceState::Group group) {
  // A later change in the same span must not overwrite the first copy, because the held draws used
  // that one.
  if (Kept(group)) return;
  // One bit per group, so group numbers must stay below 32.
  kept_ |= 1u << group;
  versions_[group] = state.versions[group];
  switch (group) {
    case DeviceState::kTransforms:
      transforms_[0] = state.world;
      transforms_[1] = state.view;
      transforms_[2] = state.projection;
      break;
    case DeviceState::kMaterial:
      material_ = state.material;
      break;
    case DeviceState::kStageStates:
      std::memcpy(stageStates_, state.stageStates, sizeof stageStates_);
      break;
    case DeviceState::kTextures:
      std::memcpy(textures_, state.textures, sizeof textures_);
      break;
    case DeviceState::kRenderStates:
      std::memcpy(renderStates_, state.renderStates, sizeof renderStates_);
      break;
    // Groups with no copy, such as lights, still get their bit and version, so Unchanged can see
    // that they were touched.
    default:
      break;
  }
}

// Textures compare by address: a texture cannot go away, and another take its address, while
// draws are held back, since releasing one ends them first.
bool StateSnapshot::Unchanged(const DeviceState& state) const {
  auto same = [](const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; };
  // A kept lights group makes the result false at once, since there is no copy of the lights to
  // compare.
  return (!Kept(DeviceState::kLights)) &&
         (!Kept(DeviceState::kTransforms) || (same(&transforms_[0], &state.world, sizeof(Matrix)) &&
                                              same(&transforms_[1], &state.view, sizeof(Matrix)) &&
                                              same(&transforms_[2], &state.projection, sizeof(Matrix)))) &&
         (!Kept(DeviceState::kMaterial) || same(&material_, &state.material, sizeof material_)) &&
         (!Kept(DeviceState::kStageStates) || same(stageStates_, state.stageStates, sizeof stageStates_)) &&
         (!Kept(DeviceState::kTextures) || same(textures_, state.textures, sizeof textures_)) &&
         (!Kept(DeviceState::kRenderStates) || same(renderStates_, state.renderStates, sizeof renderStates_));
}

void StateSnapshot::Restore(DeviceState& state) {
  for (int group = 0; group < DeviceState::kGroupCount; ++group)
    if (Kept(static_cast<DeviceState::Group>(group))) state.versions[group] = versions_[group];
  Clear();
}

}  // namespace gfx
