#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Result.h"

namespace gfx {

class Context;

// One colour image of a texture or swap chain: a copy in its own format on the CPU side and
// a level of an OpenGL texture. The CPU copy is authoritative until the image is rendered
// into; after that a lock or a read fetches the rendered pixels first. Rows run top row
// first on both sides. Callers hold the device lock.
class ImageLevel {
 public:
  ImageLevel(Context& context, uint32_t texture, int level, uint32_t width, uint32_t height, uint32_t format);

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t Format() const { return format_; }
  uint32_t Texture() const { return texture_; }
  int Level() const { return level_; }
  uint32_t SizeInBytes() const { return static_cast<uint32_t>(bytes_.size()); }
  bool IsLocked() const { return locked_; }

  Result Lock(LockedRect* locked, const Rect* rect, uint32_t flags);
  Result Unlock();

  // The graphics side now holds newer pixels (the image was a render target of a draw).
  void MarkRendered() { rendered_ = true; }
  // Pixels of a rectangle as 0xAARRGGBB, row by row.
  void Read(const Rect& rect, uint32_t* target);
  // Writes 0xAARRGGBB pixels into a rectangle at (x, y) and uploads the image.
  void Write(int32_t x, int32_t y, uint32_t width, uint32_t height, const uint32_t* source);
  // Sends the whole CPU copy to the graphics side.
  void Upload();

 private:
  void FetchRendered();

  Context& context_;
  uint32_t texture_;
  int level_;
  uint32_t width_, height_, format_, bytesPerPixel_;
  std::vector<uint8_t> bytes_;
  bool locked_ = false;
  bool rendered_ = false;
};

}  // namespace gfx
