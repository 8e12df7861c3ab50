/*
 * Renders the benchmark scene through the gfx device layer, which presents into in-memory windows
 * rather than a screen. The constructor creates the device, then CreateResources uploads the
 * scene's buffers and textures and opens one extra swap chain per view; everything after that
 * relies on device_ being set, which Ready reports. Frame draws the four views and the render
 * target, and PolygonFrame draws the draw-heavy single view. Both fold one read-back pixel per
 * image into checksum_, so each frame's result is actually fetched.
 */
#include "bench/DeviceRenderer.h"

#include <cstring>

#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/PixelFormat.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/SwapChain.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

using namespace gfx;

namespace bench {
namespace {

constexpr Color kAmbient = 0x00303030;

template <class T>
void ReleaseAll(T** objects, int count) {
  for (int i = 0; i < count; ++i)
    if (objects[i]) objects[i]->Release();
}

// Expects argb to hold size * size texels, which are converted into the texture's single R5G6B5
// level while it is locked.
Texture* MakeTexture(Device* device, uint32_t size, const std::vector<uint32_t>& argb) {
  Texture* texture = nullptr;
  device->CreateTexture(size, size, 1, 0, FMT_R5G6B5, POOL_MANAGED, &texture);
  LockedRect locked{};
  texture->LockRect(0, &locked, nullptr, 0);
  pixel::FromArgb(FMT_R5G6B5, argb.data(), size * size, static_cast<uint8_t*>(locked.pBits));
  texture->UnlockRect(0);
  return texture;
}

}  // namespace

void DeviceRenderer::Window::GetClientSize(uint32_t& width, uint32_t& height) const {
  width = kViewWidth;
  height = kViewHeight;
}

// Present hands the chain's image here; Frame and PolygonFrame read it back for the checksum.
void DeviceRenderer::Window::PresentImage(uint32_t width, uint32_t height, const uint32_t* pixels) {
  image.assign(pixels, pixels + size_t(width) * height);
}

DeviceRenderer::DeviceRenderer(const Scene& scene) : scene_(scene), polygons_(CellPolygons(scene)) {
  d3d_ = Direct3D::Create(SDK_VERSION);
  PresentParameters pp{};
  // A 1024 x 768 auto depth buffer is larger than every 400 x 300 view and the 256 x 256 target,
  // so all of them share it as depth_.
  pp.BackBufferWidth = 1024;
  pp.BackBufferHeight = 768;
  pp.BackBufferFormat = FMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = SWAPEFFECT_DISCARD;
  pp.Windowed = true;
  pp.EnableAutoDepthStencil = true;
  pp.AutoDepthStencilFormat = FMT_D16;
  // On failure device_ stays null, so Ready is false and the destructor releases only what was
  // created.
  if (Failed(d3d_->CreateDevice(ADAPTER_DEFAULT, DEVTYPE_HAL, &windows_[0], CREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                &device_)))
    return;
  CreateResources();
}

void DeviceRenderer::CreateResources() {
  for (int v = 0; v < kViews; ++v) {
    PresentParameters pp{};
    pp.BackBufferFormat = FMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = SWAPEFFECT_DISCARD;
    pp.Windowed = true;
    pp.DeviceWindow = &windows_[v];
    // Each view presents through its own chain to its own Window, whose GetClientSize reports 400
    // x 300.
    device_->CreateAdditionalSwapChain(&pp, &chains_[v]);
    chains_[v]->GetBackBuffer(0, BACKBUFFER_TYPE_MONO, &backBuffers_[v]);
  }
  device_->GetDepthStencilSurface(&depth_);
  uint32_t vertexBytes = static_cast<uint32_t>(scene_.vertices.size() * sizeof(ModelVertex));
  // Two bytes per index, matching FMT_INDEX16.
  uint32_t indexBytes = static_cast<uint32_t>(scene_.indices.size() * 2);
  device_->CreateVertexBuffer(vertexBytes, USAGE_WRITEONLY, kFvfModel, POOL_DEFAULT, &vertices_);
  device_->CreateIndexBuffer(indexBytes, USAGE_WRITEONLY, FMT_INDEX16, POOL_DEFAULT, &indices_);
  void* data = nullptr;
  vertices_->Lock(0, 0, &data, 0);
  std::memcpy(data, scene_.vertices.data(), vertexBytes);
  vertices_->Unlock();
  indices_->Lock(0, 0, &data, 0);
  std::memcpy(data, scene_.indices.data(), indexBytes);
  indices_->Unlock();
  base_ = MakeTexture(device_, 256, scene_.baseTexture);
  lightMap_ = MakeTexture(device_, 64, scene_.lightMap);
  device_->CreateTexture(kTargetSize, kTargetSize, 1, USAGE_RENDERTARGET, FMT_X8R8G8B8, POOL_DEFAULT, &target_);
  // The render target itself is never locked; its image is copied into this managed texture, which
  // Frame locks.
  device_->CreateTexture(kTargetSize, kTargetSize, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &copy_);
  target_->GetSurfaceLevel(0, &targetSurface_);
  copy_->GetSurfaceLevel(0, &copySurface_);
}

DeviceRenderer::~DeviceRenderer() {
  // Surfaces obtained from the chains, the device and the textures are released first, the device
  // next to last and the Direct3D object last; ReleaseAll skips nulls left by a failed start.
  Surface* surfaces[] = {depth_, targetSurface_, copySurface_};
  ReleaseAll(surfaces, 3);
  ReleaseAll(backBuffers_, kViews);
  ReleaseAll(chains_, kViews);
  Texture* textures[] = {base_, lightMap_, target_, copy_};
  ReleaseAll(textures, 4);
  if (vertices_) vertices_->Release();
  if (indices_) indices_->Release();
  if (device_) device_->Release();
  if (d3d_) d3d_->Release();
}

void DeviceRenderer::SetSceneState(const Matrix& view) {
  // This also begins the scene, so every caller must end it with EndScene.
  device_->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFFC0C0C0, 1.0f, 0);
  device_->BeginScene();
  device_->SetTransform(TS_VIEW, &view);
  device_->SetTransform(TS_PROJECTION, &scene_.projection);
  device_->SetRenderState(RS_AMBIENT, kAmbient);
  device_->SetRenderState(RS_CULLMODE, CULL_NONE);
  device_->SetLight(0, &scene_.sun);
  device_->SetLight(1, &scene_.lamp);
  device_->LightEnable(0, true);
  device_->LightEnable(1, true);
  device_->SetMaterial(&scene_.material);
  device_->SetTexture(0, base_);
  device_->SetTexture(1, lightMap_);
  device_->SetTextureStageState(0, TSS_MINFILTER, TEXF_LINEAR);
  device_->SetTextureStageState(0, TSS_MAGFILTER, TEXF_LINEAR);
  // Stage 1 multiplies the light map by the lit, textured result of stage 0 and doubles it.
  device_->SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE2X);
  device_->SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
  device_->SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
  device_->SetVertexShader(kFvfModel);
}

void DeviceRenderer::DrawScene(const Matrix& view) {
  SetSceneState(view);
  device_->SetStreamSource(0, vertices_, sizeof(ModelVertex));
  for (int batch = 0; batch < kBatches; ++batch) {
    // The base vertex makes the 16-bit indices relative: batch 3 starts at vertex 3030 and index
    // 18000, drawing 2000 triangles from 1111 vertices.
    device_->SetIndices(indices_, BatchFirstVertex(batch));
    device_->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, BatchVertexCount(), BatchFirstIndex(batch), BatchTriangles());
  }
  device_->EndScene();
}

void DeviceRenderer::Frame() {
  for (int v = 0; v < kViews; ++v) {
    device_->SetRenderTarget(backBuffers_[v], depth_);
    DrawScene(scene_.views[v]);
    chains_[v]->Present(nullptr, nullptr, nullptr, nullptr);
    // Index 60000 is the first pixel of row 150, the middle row of the view.
    checksum_ += windows_[v].image[kViewWidth * kViewHeight / 2];
  }
  device_->SetRenderTarget(targetSurface_, depth_);
  DrawScene(scene_.targetView);
  // The copy brings the target's result back to the CPU; index 32768 is the first pixel of row
  // 128.
  device_->CopyRects(targetSurface_, nullptr, 0, copySurface_, nullptr);
  LockedRect locked{};
  if (Succeeded(copy_->LockRect(0, &locked, nullptr, LOCK_DISCARD | LOCK_NOSYSLOCK))) {
    checksum_ += static_cast<const uint32_t*>(locked.pBits)[kTargetSize * kTargetSize / 2];
    copy_->UnlockRect(0);
  }
}

int DeviceRenderer::PolygonFrame() {
  device_->SetRenderTarget(backBuffers_[0], depth_);
  SetSceneState(scene_.views[0]);
  const Matrix world = scene_.world;
  int count = static_cast<int>(polygons_.size() / 4);
  for (int k = 0; k < count; ++k) {
    // Every 100 polygons (100 times for the 10,000 cells), stage 0 alternates: groups 0, 2 and so
    // on take base_, and groups 1, 3 and so on take lightMap_.
    if (k % kPolygonsPerSwitch == 0) {
      device_->SetTexture(0, (k / kPolygonsPerSwitch) % 2 ? lightMap_ : base_);
      device_->SetTransform(TS_WORLD, &world);
    }
    // A brush sets some state again before each of its polygons, mostly to the same values.
    device_->SetRenderState(RS_AMBIENT, kAmbient);
    device_->SetTexture(1, lightMap_);
    // Each cell's four vertices sit together in polygons_ and are drawn as a fan of two triangles
    // straight from that memory.
    device_->DrawPrimitiveUP(PT_TRIANGLEFAN, 2, &polygons_[size_t(k) * 4], sizeof(ModelVertex));
  }
  // Closes the scene that SetSceneState began.
  device_->EndScene();
  chains_[0]->Present(nullptr, nullptr, nullptr, nullptr);
  checksum_ += windows_[0].image[kViewWidth * kViewHeight / 2];
  return count;
}

}  // namespace bench
