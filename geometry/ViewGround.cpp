/*
 * Builds and draws one textured ground square. Create loads the texture and fills a write-only
 * vertex buffer with two triangles. SetFrameStates prepares the device and binds the texture, and
 * Draw renders the square with lighting and culling off, then restores both. Draw and
 * SetFrameStates do nothing until Create has stored a device, and the destructor releases whatever
 * buffer and texture Create left.
 */
#include "geometry/ViewGround.h"

#include <cstring>

#include "geometry/FrameStates.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/gfxutil/TextureFromFile.h"
#include "platform/sys/MessageBox.h"

namespace {

constexpr uint32_t kGroundFormat = 0x142;  // position, diffuse, one texture pair

// Filled by memcpy and streamed with stride sizeof(GroundVertex), so the field order and packing
// must match the layout kGroundFormat describes.
struct GroundVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

}  // namespace

ViewGround::~ViewGround() {
  if (buffer) buffer->Release();
  if (texture) texture->Release();
}

bool ViewGround::Create(gfx::Device* onDevice, const char* texturePath, float half, float y) {
  device = onDevice;
  // Its result is not checked; only the vertex buffer steps can make Create return false.
  gfxutil::CreateTextureFromFileEx(device, texturePath, gfxutil::kDefault, gfxutil::kDefault, gfxutil::kDefault, 0,
                                   gfx::FMT_R5G6B5, gfx::POOL_MANAGED, gfxutil::FILTER_TRIANGLE | gfxutil::FILTER_MIRROR,
                                   gfxutil::FILTER_TRIANGLE | gfxutil::FILTER_MIRROR, 0, nullptr, nullptr, &texture);
  // Six vertices, because a plain triangle list needs its own copy of each corner shared by the
  // two triangles.
  if (gfx::Failed(device->CreateVertexBuffer(6 * sizeof(GroundVertex), gfx::USAGE_WRITEONLY, kGroundFormat,
                                             gfx::POOL_DEFAULT, &buffer)) ||
      !buffer) {
    // Cleared so the destructor does not release whatever the failed call may have written.
    buffer = nullptr;
    sys::MessageBox("CriticalFailure 1");
    return false;
  }
  GroundVertex* v = nullptr;
  if (gfx::Failed(buffer->Lock(0, 0, &v, 0)) || !v) {
    sys::MessageBox("CriticalFailure 2");
    return false;
  }
  const uint32_t white = 0xFFFFFFFF;
  // Each triangle uses the diagonal from (half, half) to (-half, -half). The UVs put (1, 0) at
  // (half, half) and (0, 1) at (-half, -half), so the texture spans the square exactly once.
  const GroundVertex ground[6] = {{half, y, half, white, 1, 0},   {-half, y, half, white, 0, 0},
                                  {-half, y, -half, white, 0, 1}, {half, y, half, white, 1, 0},
                                  {-half, y, -half, white, 0, 1}, {half, y, -half, white, 1, 1}};
  std::memcpy(v, ground, sizeof(ground));
  buffer->Unlock();
  return true;
}

void ViewGround::SetFrameStates() {
  if (!device) return;
  FrameStates::Set(device);
  device->SetTexture(0, texture);
}

void ViewGround::Draw() {
  if (!device) return;
  // With culling off, the square shows from above and below whatever its winding.
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  if (buffer) {
    device->SetStreamSource(0, buffer, sizeof(GroundVertex));
    device->SetVertexShader(kGroundFormat);
    device->SetTexture(0, texture);
    device->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, 2);
  }
  // Lighting is switched back on and stage 0 is cleared, so drawing after this starts lit and
  // untextured.
  device->SetRenderState(gfx::RS_LIGHTING, 1);
  device->SetTexture(0, nullptr);
}
