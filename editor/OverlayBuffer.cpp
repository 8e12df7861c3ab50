/*
 * Holds one dynamic, write-only vertex buffer of overlay vertices. Create sizes it for a vertex
 * count, Write copies a whole batch into it and Draw binds and draws it. After a failed creation
 * no buffer is left, and from then on Write and Draw do nothing.
 */
#include "editor/OverlayBuffer.h"

#include <cstring>

#include "platform/gfx/Device.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/sys/MessageBox.h"

OverlayBuffer::~OverlayBuffer() {
  if (buffer) buffer->Release();
}

bool OverlayBuffer::Create(gfx::Device* onDevice, uint32_t vertices, const char* failure) {
  device = onDevice;
  // With no device nothing is created and no message is shown; the caller only gets false.
  if (!device) return false;
  if (gfx::Failed(device->CreateVertexBuffer(vertices * sizeof(OverlayVertex), gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY,
                                             OverlayVertex::kFormat, gfx::POOL_DEFAULT, &buffer)) ||
      !buffer) {
    // A call that reported success but gave no buffer is treated like a failure.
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
  // A batch larger than the capacity fails just like a refused lock. Its message box is shown once
  // per buffer; every later failure is silent.
  if (count > capacity || gfx::Failed(buffer->Lock(0, 0, &data, 0)) || !data) {
    if (!lockFailureShown) sys::MessageBox(failure);
    lockFailureShown = true;
    return false;
  }
  std::memcpy(data, vertices, count * sizeof(OverlayVertex));
  buffer->Unlock();
  return true;
}

void OverlayBuffer::Draw(uint32_t primitiveType, uint32_t primitiveCount) {
  if (!buffer) return;
  device->SetStreamSource(0, buffer, sizeof(OverlayVertex));
  device->SetVertexShader(OverlayVertex::kFormat);
  device->DrawPrimitive(primitiveType, 0, primitiveCount);
}
