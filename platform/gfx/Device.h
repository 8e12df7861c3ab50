#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RefCounted.h"
#include "platform/gfx/Result.h"
#include "platform/sys/MessageBox.h"

namespace gfx {

class Context;
class DeviceState;
class DrawBatch;
class Pipeline;
class IndexBuffer;
class StateBlock;
class Surface;
class SwapChain;
class Texture;
class VertexBuffer;

// The rendering device: resources, the fixed-function state and the draw calls. Every call
// takes the device-wide lock, so any thread may call; Lock/Unlock (or FrameLock) hold it
// across a whole frame. Drawing goes into the current render target (initially the back
// buffer of the device's own swap chain) with the shared depth buffer.
class Device : public RefCounted {
 public:
  // Holds the device lock for its lifetime, and the thread's message boxes until the lock is
  // released: a box's modal loop paints, and painting draws with the device.
  class FrameLock {
   public:
    explicit FrameLock(Device& device) : device_(device) { device_.Lock(); }
    ~FrameLock() { device_.Unlock(); }
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;

   private:
    sys::MessageBoxHold boxes_;
    Device& device_;
  };
  void Lock();
  void Unlock();

  // Device and frames.
  Result GetDeviceCaps(Caps* caps);
  // Tests: the caps report at most this texture width and height (0: the adapter's own), to
  // stand for a smaller card. Texture creation itself is not limited.
  void LimitTextureSizeForTest(uint32_t size) { textureSizeLimit_ = size; }
  Result GetDisplayMode(DisplayMode* mode);
  Result CreateAdditionalSwapChain(PresentParameters* parameters, SwapChain** swapChain);
  Result SetRenderTarget(Surface* renderTarget, Surface* depthStencil);
  Result GetRenderTarget(Surface** renderTarget);
  Result GetDepthStencilSurface(Surface** depthStencil);
  Result GetViewport(Viewport* viewport);
  // Clears the whole render target (count 0) or the given rectangles.
  Result Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil);
  Result BeginScene();
  Result EndScene();

  // Resources.
  Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool, VertexBuffer** buffer);
  Result CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool, IndexBuffer** buffer);
  Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                       uint32_t pool, Texture** texture);
  // Copies rectangles of one colour surface onto another at the given points (the whole
  // source to (0, 0) when count is 0), converting formats.
  Result CopyRects(Surface* source, const Rect* sourceRects, uint32_t count, Surface* dest, const Point* destPoints);

  // Fixed-function state.
  Result SetTransform(uint32_t type, const Matrix* matrix);
  Result GetTransform(uint32_t type, Matrix* matrix);
  Result SetRenderState(uint32_t state, uint32_t value);
  Result GetRenderState(uint32_t state, uint32_t* value);
  Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
  Result GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value);
  Result SetTexture(uint32_t stage, Texture* texture);
  Result GetTexture(uint32_t stage, Texture** texture);
  Result SetLight(uint32_t index, const Light* light);
  Result GetLight(uint32_t index, Light* light);
  Result LightEnable(uint32_t index, bool enable);
  Result GetLightEnable(uint32_t index, bool* enable);
  Result SetMaterial(const Material* material);
  Result GetMaterial(Material* material);

  // Vertices and drawing. The vertex shader handle is a vertex format code (FVF).
  Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride);
  Result SetIndices(IndexBuffer* buffer, uint32_t baseVertexIndex);
  Result SetVertexShader(uint32_t handle);
  Result GetVertexShader(uint32_t* handle);
  Result SetPixelShader(uint32_t handle);
  Result DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount);
  Result DrawIndexedPrimitive(uint32_t type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                              uint32_t primitiveCount);
  // Draws from user memory; afterwards stream 0 and the index source are unset.
  Result DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
  Result DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t numVertices, uint32_t primitiveCount,
                                const void* indices, uint32_t indexFormat, const void* vertices, uint32_t stride);

  // State blocks. While recording, state calls go into the block and leave the device's
  // state as it was. Capture refreshes the recorded states from the current ones; Apply
  // sets them.
  Result BeginStateBlock();
  Result EndStateBlock(uint32_t* token);
  Result ApplyStateBlock(uint32_t token);
  Result CaptureStateBlock(uint32_t token);
  Result DeleteStateBlock(uint32_t token);

  // Created by Direct3D::CreateDevice.
  static Result Create(std::shared_ptr<Context> context, const PresentParameters& parameters,
                       const DisplayMode& displayMode, Device** device);

 private:
  Device(std::shared_ptr<Context> context, const DisplayMode& displayMode);
  ~Device() override;
  Result Initialise(const PresentParameters& parameters);
  Result Draw(uint32_t type, uint32_t primitiveCount, uint32_t startVertex, int32_t indexSize, uint32_t startIndex);
  void SetOwnedRenderTarget(Surface* colour, Surface* depth);
  void UnsetUserStreams();

  std::shared_ptr<Context> context_;
  DisplayMode displayMode_;
  std::unique_ptr<DeviceState> state_;
  std::unique_ptr<Pipeline> pipeline_;
  std::unique_ptr<DrawBatch> batch_;
  SwapChain* swapChain_ = nullptr;
  Surface* autoDepth_ = nullptr;
  Surface* renderTarget_ = nullptr;
  Surface* depthStencil_ = nullptr;
  Viewport viewport_{};
  bool inScene_ = false;
  StateBlock* recording_ = nullptr;
  std::unordered_map<uint32_t, StateBlock*> stateBlocks_;
  uint32_t nextStateBlock_ = 1;
  uint32_t textureSizeLimit_ = 0;
};

}  // namespace gfx
