#pragma once
#include <cstdint>
#include <memory>

#include "platform/ui/Rect.h"

class QImage;

namespace ui {

class DC;

// A bitmap: a 32-bit image, loaded by resource id (the project draws each image in code) or
// made compatible with a device context for memory drawing.
class Bitmap {
 public:
  Bitmap();
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // False for an id that has no image.
  bool LoadBitmap(int resourceId);
  bool CreateCompatibleBitmap(DC* dc, int width, int height);
  void DeleteObject();
  bool IsCreated() const { return image_ != nullptr; }
  Size GetSize() const;
  // Colour of a pixel as 0xAARRGGBB (tests and the memory drawing read it back).
  uint32_t Pixel(int x, int y) const;

  QImage* image() const { return image_.get(); }

 private:
  std::unique_ptr<QImage> image_;
};

}  // namespace ui
