/*
 * Owns one dynamic, write-only vertex buffer of overlay vertices. Create makes it on a device and
 * records its capacity. Write replaces its leading vertices, and Draw binds it and draws from
 * vertex 0. WriteBorder builds a frame from four WriteRectangle quads and writes them in one call.
 * Until Create succeeds, Write and Draw do nothing.
 */
#include "geometry/OverlayBuffer.h"

#include <cstring>

#include "platform/gfx/Device.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/sys/MessageBox.h"

OverlayBuffer::~OverlayBuffer() {
  if (buffer) buffer->Release();
}

bool OverlayBuffer::Create(gfx::Device* onDevice, uint32_t vertices, const char* failure) {
  device = onDevice;
  if (!device) return false;
  // The size is vertices times 20 bytes.
  if (gfx::Failed(device->CreateVertexBuffer(vertices * sizeof(OverlayVertex), gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY,
                                             OverlayVertex::kFormat, gfx::POOL_DEFAULT, &buffer)) ||
      !buffer) {
    // Cleared so that IsCreated, Write and Draw see no buffer after a failed call.
    buffer = nullptr;
    sys::MessageBox(failure);
    return false;
  }
  capacity = vertices;
  return true;
}

bool OverlayBuffer::Write(const OverlayVertex* vertices, uint32_t count, const char* failure) {
  if (!buffer) return false;
  OverlayVertex* data = nullptr;
  // Lock(0, 0) locks the whole buffer. Asking for more vertices than the capacity is refused in
  // the same way as a failed lock.
  if (count > capacity || gfx::Failed(buffer->Lock(0, 0, &data, 0)) || !data) {
    if (!lockFailureShown) sys::MessageBox(failure);
    lockFailureShown = true;
    return false;
  }
  std::memcpy(data, vertices, count * sizeof(OverlayVertex));
  buffer->Unlock();
  return true;
}

bool OverlayBuffer::WriteBorder(float width, float height, uint32_t colour, const char* failure) {
  const float l = 0, t = 0, r = width, b = height, w = 3;
  OverlayVertex vertices[24];
  // The top and bottom bars span the full width, and the side bars fill only between them. For 100
  // x 50 the sides cover y 3 .. 47, so no pixel is drawn twice.
  WriteRectangle(vertices, l, t, r, t + w, colour, 0.9f);
  WriteRectangle(vertices + 6, l, b - w, r, b, colour, 0.9f);
  WriteRectangle(vertices + 12, l, t + w, l + w, b - w, colour, 0.9f);
  WriteRectangle(vertices + 18, r - w, t + w, r, b - w, colour, 0.9f);
  return Write(vertices, 24, failure);
}

void OverlayBuffer::WriteRectangle(OverlayVertex* out, float l, float t, float r, float b, uint32_t colour, float z) {
  // A triangle list: (l,t)(r,t)(r,b), then (r,b)(l,b)(l,t), with rhw 1.
  const float corners[6][2] = {{l, t}, {r, t}, {r, b}, {r, b}, {l, b}, {l, t}};
  for (int i = 0; i < 6; ++i) out[i] = {corners[i][0], corners[i][1], z, 1.0f, colour};
}

void OverlayBuffer::Draw(uint32_t primitiveType, uint32_t primitiveCount) {
  if (!buffer) return;
  // A buffer exists only after a Create that succeeded, so the device is set here.
  device->SetStreamSource(0, buffer, sizeof(OverlayVertex));
  device->SetVertexShader(OverlayVertex::kFormat);
  device->DrawPrimitive(primitiveType, 0, primitiveCount);
}
