#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/gfx/DeviceState.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/ShaderKey.h"
#include "platform/gfx/UploadRing.h"
#include "platform/gfx/VertexLayout.h"

namespace gfx {

class ShaderProgram;

// Turns the device's fixed-function state into OpenGL state for each draw: the program for
// the state's shader key (built once and cached), its uniforms, the render states,
// samplers, textures and vertex attributes. Only what changed since the last draw is sent:
// the state's group versions say which groups changed, each program remembers the versions
// its uniforms hold. Owns the OpenGL objects the device draws with. Callers hold the
// device lock with the context current.
class Pipeline {
 public:
  Pipeline();
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Attaches a colour texture level and a depth buffer (0: none) to the frame buffer drawn into.
  void SetTarget(uint32_t colourTexture, int level, uint32_t depthBuffer, const Viewport& viewport);
  void Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z);
  // Vertices for a draw: an OpenGL buffer and the serial that tells it from a later buffer
  // given the same name (0 for the device's own stream).
  struct VertexSource {
    uint32_t buffer;
    uint64_t serial;
    uint32_t stride;
  };
  // Prepares a draw of primitives of the type with vertices from the source at byte offset
  // 0 and indices from the OpenGL buffer (0: none); false when the state cannot be drawn with.
  bool Prepare(const DeviceState& state, uint32_t fvf, uint32_t primitiveType, const VertexSource& vertices,
               uint32_t indexBuffer);
  // Streams vertices or indices from user memory for one draw: the first vertex, counted in
  // strides from the start of StreamedVertices(), or the byte offset of the first index in
  // StreamedIndices(). False when they cannot be uploaded.
  bool StreamVertices(const void* data, uint64_t size, uint32_t stride, uint32_t* firstVertex);
  bool StreamIndices(const void* data, uint64_t size, uint32_t indexSize, uint32_t* offset);
  VertexSource StreamedVertices(uint32_t stride) const { return {vertexStream_.GlBuffer(), 0, stride}; }
  uint32_t StreamedIndices() const { return indexStream_.GlBuffer(); }

 private:
  using Versions = uint64_t[DeviceState::kGroupCount];

  bool SelectProgram(const DeviceState& state, uint32_t fvf, bool lineList);
  ShaderProgram* ProgramFor(const ShaderKey& key);
  void ApplyRenderStates(const uint32_t* rs);
  void ApplySamplers(const DeviceState& state);
  void ApplyUniforms(const DeviceState& state, ShaderProgram& program);
  void ApplyLights(const DeviceState& state, ShaderProgram& program);
  void ApplyAttributes(const VertexSource& vertices);
  void BindTextures(const DeviceState& state);
  // True once per change of the group since the last call for it with the same record.
  static bool Take(const DeviceState& state, DeviceState::Group group, Versions& seen);

  std::unordered_map<ShaderKey, std::unique_ptr<ShaderProgram>, ShaderKeyHash> programs_;
  uint32_t framebuffer_ = 0;
  uint32_t vertexArray_ = 0;
  uint32_t samplers_[kBlendStages] = {};
  // What each sampler was last given: filters, wraps and border colour; zeros before the first.
  using SamplerValues = std::array<int64_t, 5>;
  SamplerValues samplerValues_[kBlendStages] = {};
  UploadRing vertexStream_, indexStream_;
  Viewport viewport_{};
  uint64_t targetVersion_ = 1;  // bumped by every new target: the screen size uniform
  Versions applied_ = {};       // what OpenGL's own state holds
  Versions keyed_ = {};         // what the program was chosen for
  ShaderProgram* program_ = nullptr;
  uint32_t programFvf_ = 0;
  bool programLineList_ = false;
  VertexLayout layout_;
  ShaderKey key_{};
  VertexSource attributes_{0, 0, 0};  // what the vertex array points at
  uint32_t attributesFvf_ = 0;
};

}  // namespace gfx
