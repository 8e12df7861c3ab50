#pragma once
#include <cstdint>

#include "geometry/OverlayVertex.h"

namespace gfx {
class Device;
class VertexBuffer;
}  // namespace gfx

// A dynamic vertex buffer of overlay vertices. Each failure is shown in a message box once;
// without a buffer writing and drawing do nothing.
class OverlayBuffer {
 public:
  OverlayBuffer() = default;
  ~OverlayBuffer();
  OverlayBuffer(const OverlayBuffer&) = delete;
  OverlayBuffer& operator=(const OverlayBuffer&) = delete;

  // A buffer of `vertices` vertices on the device; false (after `failure`) when refused.
  bool Create(gfx::Device* device, uint32_t vertices, const char* failure);
  // Writes the vertices from the start; a refused lock shows `failure` (once) and keeps the
  // old contents.
  bool Write(const OverlayVertex* vertices, uint32_t count, const char* failure);
  // A frame 3 pixels thick along the edges of a width x height area: 24 vertices, eight
  // triangles.
  bool WriteBorder(float width, float height, uint32_t colour, const char* failure);
  // Two triangles of six vertices covering (l, t) .. (r, b) at depth z.
  static void WriteRectangle(OverlayVertex* out, float l, float t, float r, float b, uint32_t colour, float z);
  // Stream 0 and the vertex format set, then the primitives drawn from the first vertex.
  void Draw(uint32_t primitiveType, uint32_t primitiveCount);
  bool IsCreated() const { return buffer != nullptr; }

 private:
  gfx::Device* device = nullptr;
  gfx::VertexBuffer* buffer = nullptr;
  uint32_t capacity = 0;
  bool lockFailureShown = false;
};
