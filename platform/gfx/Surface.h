#pragma once
#include <cstdint>
#include <memory>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RefCounted.h"
#include "platform/gfx/Result.h"

namespace gfx {

class Context;
class ImageLevel;

// A 2D image: a level of a texture, a swap chain's back buffer, or the device's depth
// buffer. A surface that belongs to a texture or swap chain shares its container's
// reference count: holding the surface keeps the container alive.
class Surface : public RefCounted {
 public:
  uint32_t AddRef() override;
  uint32_t Release() override;

  // Locks the rectangle (the whole surface when null). Depth surfaces cannot be locked.
  Result LockRect(LockedRect* locked, const Rect* rect, uint32_t flags);
  Result UnlockRect();
  Result GetDesc(SurfaceDesc* desc);

  // Device internals.
  Surface(std::shared_ptr<Context> context, RefCounted* container, ImageLevel* level, SurfaceDesc desc);
  Surface(std::shared_ptr<Context> context, uint32_t depthBuffer, SurfaceDesc desc);
  ImageLevel* Level() const { return level_; }
  uint32_t DepthBuffer() const { return depthBuffer_; }
  uint32_t Width() const { return desc_.Width; }
  uint32_t Height() const { return desc_.Height; }

 private:
  friend class Texture;
  friend class SwapChain;
  ~Surface() override;

  RefCounted* container_ = nullptr;
  ImageLevel* level_ = nullptr;
  std::shared_ptr<Context> context_;
  uint32_t depthBuffer_ = 0;
  SurfaceDesc desc_;
};

}  // namespace gfx
