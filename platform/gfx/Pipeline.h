#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/ShaderKey.h"
#include "platform/gfx/VertexLayout.h"

namespace gfx {

class DeviceState;
class ShaderProgram;

// Turns the device's fixed-function state into OpenGL state for each draw: the program for
// the state's shader key (built once and cached), its uniforms, the render states,
// samplers, textures and vertex attributes. Owns the OpenGL objects the device draws with.
// Callers hold the device lock.
class Pipeline {
 public:
  Pipeline();
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Attaches a colour texture level and a depth buffer (0: none) to the frame buffer drawn into.
  void SetTarget(uint32_t colourTexture, int level, uint32_t depthBuffer, const Viewport& viewport);
  void Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z);
  // Prepares a draw with vertices from the OpenGL buffer at byte offset 0; false when the
  // state cannot be drawn with.
  bool Prepare(const DeviceState& state, uint32_t fvf, uint32_t vertexBuffer, uint32_t stride, uint32_t indexBuffer);
  // A buffer for vertices or indices from user memory.
  uint32_t StreamBuffer(int which, const void* data, uint32_t size);

 private:
  ShaderProgram* ProgramFor(const ShaderKey& key);
  void ApplyRenderStates(const uint32_t* rs);
  void ApplySamplers(const DeviceState& state);
  void ApplyUniforms(const DeviceState& state, ShaderProgram& program);
  void ApplyLights(const DeviceState& state, ShaderProgram& program);
  void ApplyAttributes(const VertexLayout& layout, uint32_t vertexBuffer, uint32_t stride);
  void BindTextures(const DeviceState& state);

  std::unordered_map<ShaderKey, std::unique_ptr<ShaderProgram>, ShaderKeyHash> programs_;
  uint32_t framebuffer_ = 0;
  uint32_t vertexArray_ = 0;
  uint32_t samplers_[kBlendStages] = {};
  uint32_t streams_[2] = {};
  Viewport viewport_{};
  uint64_t appliedVersion_ = 0;
  uint64_t uniformVersion_ = 0;  // the state version plus target changes
  ShaderProgram* program_ = nullptr;
  uint32_t programFvf_ = 0;
  VertexLayout layout_;
};

}  // namespace gfx
