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
// first on both sides. The 32-bit formats are stored as the graphics side reads and writes
// them (0xAARRGGBB words), so they travel without conversion; an X8R8G8B8 image keeps its
// unused byte at 0xFF whenever it is not locked. Callers hold the device lock.
class ImageLevel {
 public:
  ImageLevel(Context& context, uint32_t texture, int level, uint32_t width, uint32_t height, uint32_t format);

  // Allocates a level of the bound OpenGL texture in the storage that the transfers below
  // copy without conversion.
  static void Allocate(int level, uint32_t width, uint32_t height);

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t Format() const { return format_; }
  uint32_t Texture() const { return texture_; }
  int Level() const { return level_; }
  uint32_t SizeInBytes() const { return sizeInBytes_; }
  bool IsLocked() const { return locked_; }

  Result Lock(LockedRect* locked, const Rect* rect, uint32_t flags);
  Result Unlock();

  // The graphics side now holds newer pixels (the image was a render target of a draw).
  void MarkRendered() { rendered_ = true; }
  // Pixels of a rectangle as 0xAARRGGBB, row by row.
  void Read(const Rect& rect, uint32_t* target);
  // The whole image as 0xAARRGGBB words, tight rows, for a 32-bit format; null for the
  // others. Valid until the image changes.
  const uint32_t* Pixels();
  // Writes 0xAARRGGBB pixels into a rectangle at (x, y) and uploads the image.
  void Write(int32_t x, int32_t y, uint32_t width, uint32_t height, const uint32_t* source);
  // Sends the whole CPU copy to the graphics side.
  void Upload();

 private:
  void FetchRendered();
  // The rendered pixels of the graphics side as 0xAARRGGBB words.
  void ReadFramebuffer(uint32_t* target);
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(words_.data()); }
  uint32_t PixelCount() const { return width_ * height_; }
  // Sets the unused byte of every X8R8G8B8 pixel to 0xFF.
  void MakeOpaque();

  Context& context_;
  uint32_t texture_;
  int level_;
  uint32_t width_, height_, format_, bytesPerPixel_, sizeInBytes_;
  // The CPU copy; 16-bit formats pack two pixels into a word.
  std::vector<uint32_t> words_;
  bool locked_ = false;
  bool rendered_ = false;
};

}  // namespace gfx
