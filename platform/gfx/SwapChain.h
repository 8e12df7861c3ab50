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
class PresentTarget;
class Surface;

// An offscreen colour buffer for one window. Present reads it back and hands the image to
// the window (PresentParameters::DeviceWindow, or the override given to Present).
class SwapChain : public RefCounted {
 public:
  // Rectangles and the dirty region are accepted for the call's shape; the whole image is
  // presented.
  Result Present(const Rect* source, const Rect* dest, PresentTarget* windowOverride, const void* dirtyRegion);
  Result GetBackBuffer(uint32_t index, uint32_t type, Surface** backBuffer);

  // Device internals. Null when the size comes out as zero (a zero-size window, or no
  // window to take it from) or the format is not a colour format.
  static SwapChain* Create(std::shared_ptr<Context> context, const PresentParameters& parameters);

 private:
  SwapChain(std::shared_ptr<Context> context, const PresentParameters& parameters);
  ~SwapChain() override;
  // The whole image as 0xFFRRGGBB, tight rows.
  const uint32_t* OpaquePixels();

  std::shared_ptr<Context> context_;
  PresentParameters parameters_;
  uint32_t texture_ = 0;
  std::unique_ptr<ImageLevel> image_;
  Surface* backBuffer_ = nullptr;
  std::vector<uint32_t> pixels_;  // formats other than X8R8G8B8 only
};

}  // namespace gfx
