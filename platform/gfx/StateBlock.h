#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "platform/gfx/GfxTypes.h"

namespace gfx {

class Device;
class DeviceState;
class IndexBuffer;
class Texture;
class VertexBuffer;

// The states set while a block was recorded, with their values. Capturing refreshes those
// values from the device; applying sets them again, and only them. The block holds a
// reference on each texture and buffer it names.
class StateBlock {
 public:
  StateBlock() = default;
  ~StateBlock();
  StateBlock(const StateBlock&) = delete;
  StateBlock& operator=(const StateBlock&) = delete;

  void RecordRenderState(uint32_t state, uint32_t value) { renderStates_[state] = value; }
  void RecordStageState(uint32_t stage, uint32_t type, uint32_t value) { stageStates_[{stage, type}] = value; }
  void RecordTransform(uint32_t type, const Matrix& matrix) { transforms_[type] = matrix; }
  void RecordLight(uint32_t index, const Light& light) { lights_[index] = light; }
  void RecordLightEnable(uint32_t index, bool enable) { lightEnables_[index] = enable; }
  void RecordMaterial(const Material& material) { material_ = material; }
  void RecordVertexShader(uint32_t handle) { vertexShader_ = handle; }
  void RecordPixelShader(uint32_t handle) { pixelShader_ = handle; }
  void RecordTexture(uint32_t stage, Texture* texture);
  void RecordStream(VertexBuffer* buffer, uint32_t stride);
  void RecordIndices(IndexBuffer* buffer, uint32_t baseVertex);

  void Capture(const DeviceState& state);
  void Apply(Device& device) const;

 private:
  std::map<uint32_t, uint32_t> renderStates_;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> stageStates_;
  std::map<uint32_t, Texture*> textures_;
  std::map<uint32_t, Matrix> transforms_;
  std::map<uint32_t, Light> lights_;
  std::map<uint32_t, bool> lightEnables_;
  std::optional<Material> material_;
  std::optional<uint32_t> vertexShader_, pixelShader_;
  std::optional<std::pair<VertexBuffer*, uint32_t>> stream_;
  std::optional<std::pair<IndexBuffer*, uint32_t>> indices_;
};

}  // namespace gfx
