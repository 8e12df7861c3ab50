#pragma once
#include <cstdint>
#include <map>

#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/GfxTypes.h"

namespace gfx {

class IndexBuffer;
class Texture;
class VertexBuffer;

// Everything the state calls set, starting from the device's defaults. The state holds a
// reference on each bound texture and buffer. A change bumps the version of its group, which
// tells the pipeline to send that group to OpenGL again and nothing else.
class DeviceState {
 public:
  enum Group { kTransforms, kLights, kMaterial, kStageStates, kTextures, kRenderStates, kGroupCount };

  struct LightSlot {
    Light light;
    bool enabled = false;
  };

  DeviceState();
  ~DeviceState();
  DeviceState(const DeviceState&) = delete;
  DeviceState& operator=(const DeviceState&) = delete;

  void SetTexture(uint32_t stage, Texture* texture);
  void SetStream(VertexBuffer* buffer, uint32_t stride);
  void SetIndices(IndexBuffer* buffer, uint32_t baseVertex);
  Matrix* Transform(uint32_t type);
  const Matrix* Transform(uint32_t type) const { return const_cast<DeviceState*>(this)->Transform(type); }
  // The light at index, created with the default light when new.
  LightSlot& LightAt(uint32_t index);
  void Changed(Group group) { ++versions[group]; }

  static Light DefaultLight();

  uint32_t renderStates[kRenderStateCount];
  uint32_t stageStates[kMaxTextureStages][kTextureStageStateCount];
  Texture* textures[kMaxTextureStages] = {};
  Matrix world, view, projection;
  std::map<uint32_t, LightSlot> lights;
  Material material{};
  VertexBuffer* stream = nullptr;
  uint32_t stride = 0;
  IndexBuffer* indices = nullptr;
  uint32_t baseVertex = 0;
  uint32_t vertexShader = 0;
  uint32_t pixelShader = 0;
  uint64_t versions[kGroupCount] = {1, 1, 1, 1, 1, 1};
};

}  // namespace gfx
