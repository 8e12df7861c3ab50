/*
 * Collects scene objects into numbered buckets during a frame, then at draw time locks the shared
 * dynamic vertex buffer, lets the objects of the first two buckets append vertices into it through
 * Fill, and draws the result as blended pairs of triangles. During Fill, HasRoom lets an object
 * check whether its vertices fit before the end that Fill records in fillEnd; outside Fill it
 * answers false. The queue is emptied after every Render, whether or not the lock succeeded.
 * Lightmap textures are created into a fixed table of slots, and the destructor releases them.
 */
#include "scene/VTManager.h"

#include <cstdint>

#include "geometry/GlobalOrder.h"
#include "geometry/ModelVertex.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/sys/MessageBox.h"
#include "scene/BaseObject.h"

GLOBAL_ORDER(kVTManagerOrder) VTManager theVTManager;

namespace {
// Only buckets 0 and 1 are filled and drawn; objects queued in higher buckets are dropped unseen
// when Reset runs at the end of the frame.
constexpr int kDrawnBuckets = 2;
constexpr int kTextureSize = 256;
constexpr int kTestTextures = 10;
}  // namespace

VTManager::VTManager() = default;

VTManager::~VTManager() {
  if (sharedBuffer) sharedBuffer->Release();
  for (gfx::Texture*& texture : textures)
    if (texture) texture->Release();
}

// A second call (a new device) replaces the buffer of the first.
void VTManager::CreateVertexBuffer(gfx::Device* dev) {
  // Releasing first keeps a second call from holding two buffers, and clearing the pointer means a
  // failed creation leaves nothing to release later.
  if (sharedBuffer) sharedBuffer->Release();
  sharedBuffer = nullptr;
  // Size in bytes is 10000 vertices of 48 bytes, 480000 bytes, in the default pool for write-only
  // dynamic use.
  if (!dev || gfx::Failed(dev->CreateVertexBuffer(kBufferVertices * kVertexSize,
                                                  gfx::USAGE_WRITEONLY | gfx::USAGE_DYNAMIC, ModelVertex::kFormat,
                                                  gfx::POOL_DEFAULT, &sharedBuffer))) {
    sharedBuffer = nullptr;
    sys::MessageBox("Failed octgrid Vertex Buffer");
  }
}

void VTManager::AddToBucket(int bucket, BaseObject* object) {
  if (skipFill || bucket < 0 || bucket >= kBuckets) return;
  buckets[bucket].push_back(object);
}

void VTManager::Reset() {
  for (auto& bucket : buckets) bucket.clear();
}

bool VTManager::HasRoom(const void* cursor, int vertices) const {
  if (!fillEnd || !cursor) return false;
  const auto* at = static_cast<const uint8_t*>(cursor);
  const auto* end = static_cast<const uint8_t*>(fillEnd);
  // The bytes between cursor and fillEnd must hold vertices * 48; with 96 bytes left, 2 vertices
  // fit and 3 do not. A cursor already past the end gives false.
  return at <= end && end - at >= static_cast<ptrdiff_t>(vertices) * kVertexSize;
}

void VTManager::Fill(void** cursor, int* triangleCount, const void* end) {
  if (skipFill) return;
  // fillEnd is set only for the length of Fill, so HasRoom answers for this buffer alone.
  fillEnd = end;
  for (int b = 0; b < kDrawnBuckets; ++b)
    for (BaseObject* object : buckets[b]) object->Render(cursor, triangleCount);
  fillEnd = nullptr;
  // Buckets 2 and above are cleared here too, without being drawn.
  Reset();
}

void VTManager::Render(gfx::Device* dev) {
  void* data = nullptr;
  if (!dev || !sharedBuffer || gfx::Failed(sharedBuffer->Lock(0, 0, &data, 0))) {
    // Nothing is drawn this time; what was queued must not outlive the frame.
    Reset();
    return;
  }
  void* cursor = data;
  int triangleCount = 0;
  // The end given to Fill is the buffer's byte end, data + 480000.
  Fill(&cursor, &triangleCount, static_cast<uint8_t*>(data) + kBufferVertices * kVertexSize);
  sharedBuffer->Unlock();
  dev->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW);
  dev->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
  dev->SetStreamSource(0, sharedBuffer, kVertexSize);
  dev->SetVertexShader(ModelVertex::kFormat);
  dev->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  dev->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  dev->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  // Each pass draws one quad, two triangles from six consecutive vertices starting at 6 * i; with
  // triangleCount 6, quads at vertices 0, 6 and 12 are drawn.
  for (int i = 0; i < triangleCount / 2; ++i) {
    dev->SetTexture(1, nullptr);
    dev->SetTexture(0, nullptr);
    dev->DrawPrimitive(gfx::PT_TRIANGLELIST, 6 * i, 2);
  }
  // Blending is switched off again so that later drawing is not blended.
  dev->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
}

// Fails with a message box only when creation fails; if LockRect fails, the unfilled texture is
// still stored. Any texture already in the slot is released first.
bool VTManager::CreateFilledTexture(int width, int height, int slot, bool gradient) {
  gfx::Texture* texture = nullptr;
  if (!device || gfx::Failed(device->CreateTexture(width, height, 1, 0, gfx::FMT_X8R8G8B8, gfx::POOL_MANAGED,
                                                   &texture))) {
    sys::MessageBox("Cannot create lightmap texture");
    return false;
  }
  gfx::LockedRect locked;
  if (gfx::Succeeded(texture->LockRect(0, &locked, nullptr, 0))) {
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      for (int x = 0; x < width; ++x) {
        // The level is the column number modulo 256, so a 256-wide texture runs once from 0 to
        // 255; it goes into bits 16 to 23 and 0 to 7 on top of the constant.
        const uint32_t level = static_cast<uint32_t>(x) & 0xFF;
        row[x] = gradient ? 0xFF00FF00u | (level << 16) | level : 0xFFFF0000u;
      }
    }
    texture->UnlockRect(0);
  }
  if (textures[slot]) textures[slot]->Release();
  textures[slot] = texture;
  return true;
}

// Stores the device that CreateFilledTexture uses, then fills slots 0 to 9 with 256 by 256
// gradients, stopping at the first failure. textureCount is left unchanged, so CreateSolidTexture
// starts again at slot 0 and releases these as it goes.
void VTManager::CreateTestTextures(gfx::Device* dev) {
  device = dev;
  for (int i = 0; i < kTestTextures; ++i)
    if (!CreateFilledTexture(kTextureSize, kTextureSize, i, true)) return;
}

bool VTManager::CreateSolidTexture(int width, int height, gfx::Texture** out, int* index) {
  // Slots are given out in order; once 100 have been made, every further call shows the message
  // and fails.
  if (textureCount >= kMaxTextures) {
    sys::MessageBox("Cannot create lightmap texture");
    return false;
  }
  if (!CreateFilledTexture(width, height, textureCount, false)) return false;
  *out = textures[textureCount];
  *index = textureCount;
  // Advanced only on success, so after a failed creation the next call uses the same slot.
  ++textureCount;
  return true;
}
