#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RefCounted.h"
#include "platform/gfx/Result.h"

namespace gfx {

class Context;
class ImageLevel;
class Surface;

// A mip-mapped 2D texture in one of the colour formats (R5G6B5, A4R4G4B4, X8R8G8B8,
// A8R8G8B8, X1R5G5B5, A1R5G5B5). Every level keeps a CPU copy, so locks return the
// contents with a tight pitch whatever the pool; a render-target texture's lock returns
// what was rendered into it.
class Texture : public RefCounted {
 public:
  Result GetSurfaceLevel(uint32_t level, Surface** surface);
  Result LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags);
  Result UnlockRect(uint32_t level);
  Result GetLevelDesc(uint32_t level, SurfaceDesc* desc);
  uint32_t GetLevelCount() const { return static_cast<uint32_t>(levels_.size()); }

  // Device internals. Levels 0 means the whole chain down to 1 x 1. Null for a size or
  // format the device cannot hold.
  static Texture* Create(std::shared_ptr<Context> context, uint32_t width, uint32_t height, uint32_t levels,
                         uint32_t usage, uint32_t format, uint32_t pool);
  uint32_t GlTexture() const { return texture_; }
  ImageLevel& Level(uint32_t level) { return *levels_[level]; }

 private:
  Texture(std::shared_ptr<Context> context, SurfaceDesc desc, uint32_t levels);
  ~Texture() override;
  // Makes the CPU copy and the surface of an allocated level of the chain.
  void AddLevel(SurfaceDesc desc, uint32_t level);

  std::shared_ptr<Context> context_;
  uint32_t texture_ = 0;
  std::vector<std::unique_ptr<ImageLevel>> levels_;
  std::vector<Surface*> surfaces_;
};

}  // namespace gfx
