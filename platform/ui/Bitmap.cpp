/*
 * Holds one optional QImage in premultiplied 32-bit ARGB. Loading and creating replace it and
 * DeleteObject drops it; the size and pixel readers answer zeros while none is held.
 */
#include "platform/ui/Bitmap.h"

#include <QtGui/QImage>

#include "platform/ui/DC.h"
#include "platform/ui/ResourceImages.h"

namespace ui {

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;

bool Bitmap::LoadBitmap(int resourceId) {
  QImage image = ResourceImages::Draw(resourceId);
  if (image.isNull()) return false;
  // Converting here gives loaded images the same format as those CreateCompatibleBitmap makes, so
  // a memory DC and BitBlt see one format.
  image_ = std::make_unique<QImage>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return true;
}

bool Bitmap::CreateCompatibleBitmap(DC* dc, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  image_ = std::make_unique<QImage>(width, height, QImage::Format_ARGB32_Premultiplied);
  image_->fill(Qt::black);
  return true;
}

void Bitmap::DeleteObject() { image_.reset(); }

Size Bitmap::GetSize() const { return image_ ? Size{image_->width(), image_->height()} : Size{}; }

uint32_t Bitmap::Pixel(int x, int y) const {
  // Outside the image, or with no image, the answer is 0 instead of a read past its bounds.
  if (!image_ || !image_->rect().contains(x, y)) return 0;
  return image_->pixel(x, y);
}

}  // namespace ui
