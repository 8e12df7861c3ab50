#include "platform/gfx/ImageLevel.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/GlApi.h"
#include "platform/gfx/PixelFormat.h"

namespace gfx {

ImageLevel::ImageLevel(Context& context, uint32_t texture, int level, uint32_t width, uint32_t height,
                       uint32_t format)
    : context_(context),
      texture_(texture),
      level_(level),
      width_(width),
      height_(height),
      format_(format),
      bytesPerPixel_(pixel::BytesPerPixel(format)),
      sizeInBytes_(width * height * bytesPerPixel_),
      words_((size_t{sizeInBytes_} + 3) / 4) {}

// Pixels go up and come back as BGRA words. A sized RGBA8 storage would be kept in RGBA order
// by a software rasteriser, which then swaps the channels of every pixel on each transfer;
// the unsized format with a BGRA hint lets the driver store them as they travel.
void ImageLevel::Allocate(int level, uint32_t width, uint32_t height) {
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
}

Result ImageLevel::Lock(LockedRect* locked, const Rect* rect, uint32_t flags) {
  if (!locked || locked_) return ERR_INVALIDCALL;
  Rect whole{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
  Rect r = rect ? *rect : whole;
  if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom || r.left >= r.right ||
      r.top >= r.bottom)
    return ERR_INVALIDCALL;
  FetchRendered();
  locked_ = true;
  locked->Pitch = static_cast<int32_t>(width_ * bytesPerPixel_);
  locked->pBits = Bytes() + (size_t{static_cast<uint32_t>(r.top)} * width_ + r.left) * bytesPerPixel_;
  return OK;
}

Result ImageLevel::Unlock() {
  if (!locked_) return ERR_INVALIDCALL;
  locked_ = false;
  Upload();
  return OK;
}

// A 32-bit image is read straight into its CPU copy; a 16-bit one through a converted copy.
void ImageLevel::FetchRendered() {
  if (!rendered_) return;
  rendered_ = false;
  if (bytesPerPixel_ == 4) {
    ReadFramebuffer(words_.data());
    MakeOpaque();
    return;
  }
  std::vector<uint32_t> argb(PixelCount());
  ReadFramebuffer(argb.data());
  pixel::FromArgb(format_, argb.data(), PixelCount(), Bytes());
}

void ImageLevel::ReadFramebuffer(uint32_t* target) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, context_.ReadFramebuffer());
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, level_);
  glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, target);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

void ImageLevel::MakeOpaque() {
  if (format_ == FMT_X8R8G8B8) pixel::SetOpaque(words_.data(), PixelCount());
}

void ImageLevel::Read(const Rect& rect, uint32_t* target) {
  FetchRendered();
  uint32_t w = rect.right - rect.left;
  for (int32_t y = rect.top; y < rect.bottom; ++y, target += w)
    pixel::ToArgb(format_, Bytes() + (size_t{static_cast<uint32_t>(y)} * width_ + rect.left) * bytesPerPixel_, w,
                  target);
}

const uint32_t* ImageLevel::Pixels() {
  if (bytesPerPixel_ != 4) return nullptr;
  FetchRendered();
  return words_.data();
}

void ImageLevel::Write(int32_t x, int32_t y, uint32_t width, uint32_t height, const uint32_t* source) {
  FetchRendered();
  for (uint32_t row = 0; row < height; ++row, source += width)
    pixel::FromArgb(format_, source, width,
                    Bytes() + (size_t{static_cast<uint32_t>(y) + row} * width_ + x) * bytesPerPixel_);
  Upload();
}

// A 32-bit image goes up as it is; a 16-bit one is converted first.
void ImageLevel::Upload() {
  const uint32_t* argb = words_.data();
  std::vector<uint32_t> converted;
  if (bytesPerPixel_ == 4) {
    MakeOpaque();
  } else {
    converted.resize(PixelCount());
    pixel::ToArgb(format_, Bytes(), PixelCount(), converted.data());
    argb = converted.data();
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexSubImage2D(GL_TEXTURE_2D, level_, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace gfx
