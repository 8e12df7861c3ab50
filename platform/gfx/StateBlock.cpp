/*
 * Holds the states a block covers, kept in ordered maps and optionals so that only recorded
 * entries are ever touched. Capture overwrites each recorded value from DeviceState. Apply replays
 * them through Device's setters in a fixed order: render states, stage states, textures,
 * transforms, lights, enables, material, shaders, stream, indices. Texture and buffer pointers
 * always change through Rebind.
 */
#include "platform/gfx/StateBlock.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/DeviceState.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

namespace gfx {
StateBlock::~StateBlock() {
  // Every held texture and buffer is rebound to null, so the block gives up each reference it
  // took.
  for (auto& [stage, texture] : textures_) Rebind<Texture>(texture, nullptr);
  if (stream_) Rebind<VertexBuffer>(stream_->first, nullptr);
  if (indices_) Rebind<IndexBuffer>(indices_->first, nullptr);
}

void StateBlock::RecordTexture(uint32_t stage, Texture* texture) { Rebind(textures_[stage], texture); }

void StateBlock::RecordStream(VertexBuffer* buffer, uint32_t stride) {
  // The first record creates the slot empty, so Rebind starts from null; later records reuse the
  // slot.
  if (!stream_) stream_.emplace(nullptr, 0);
  Rebind(stream_->first, buffer);
  stream_->second = stride;
}

void StateBlock::RecordIndices(IndexBuffer* buffer, uint32_t baseVertex) {
  if (!indices_) indices_.emplace(nullptr, 0);
  Rebind(indices_->first, buffer);
  indices_->second = baseVertex;
}

void StateBlock::Capture(const DeviceState& state) {
  // Only keys already present are refreshed; capturing never adds a state that was not recorded.
  for (auto& [type, value] : renderStates_) value = state.renderStates[type];
  for (auto& [key, value] : stageStates_) value = state.stageStates[key.first][key.second];
  for (auto& [stage, texture] : textures_) Rebind(texture, state.textures[stage]);
  for (auto& [type, matrix] : transforms_) matrix = *state.Transform(type);
  // A light index the device state does not have captures the default light, and its enable
  // captures as false.
  for (auto& [index, light] : lights_) {
    auto found = state.lights.find(index);
    light = found != state.lights.end() ? found->second.light : DeviceState::DefaultLight();
  }
  for (auto& [index, enable] : lightEnables_) {
    auto found = state.lights.find(index);
    enable = found != state.lights.end() && found->second.enabled;
  }
  // An optional is refreshed only if it was recorded; an unrecorded material or shader stays
  // unset, and Apply skips it.
  if (material_) material_ = state.material;
  if (vertexShader_) vertexShader_ = state.vertexShader;
  if (pixelShader_) pixelShader_ = state.pixelShader;
  // These go through RecordStream and RecordIndices, so the held buffer references change through
  // Rebind as they do when recording.
  if (stream_) RecordStream(state.stream, state.stride);
  if (indices_) RecordIndices(state.indices, state.baseVertex);
}

void StateBlock::Apply(Device& device) const {
  for (const auto& [type, value] : renderStates_) device.SetRenderState(type, value);
  for (const auto& [key, value] : stageStates_) device.SetTextureStageState(key.first, key.second, value);
  for (const auto& [stage, texture] : textures_) device.SetTexture(stage, texture);
  for (const auto& [type, matrix] : transforms_) device.SetTransform(type, &matrix);
  for (const auto& [index, light] : lights_) device.SetLight(index, &light);
  for (const auto& [index, enable] : lightEnables_) device.LightEnable(index, enable);
  if (material_) device.SetMaterial(&*material_);
  if (vertexShader_) device.SetVertexShader(*vertexShader_);
  if (pixelShader_) device.SetPixelShader(*pixelShader_);
  // Only stream 0 is recorded, so only stream 0 is set again.
  if (stream_) device.SetStreamSource(0, stream_->first, stream_->second);
  if (indices_) device.SetIndices(indices_->first, indices_->second);
}

}  // namespace gfx
