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
      bytes_(size_t{width} * height * bytesPerPixel_) {}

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
  locked->pBits = bytes_.data() + (size_t{static_cast<uint32_t>(r.top)} * width_ + r.left) * bytesPerPixel_;
  return OK;
}

Result ImageLevel::Unlock() {
  if (!locked_) return ERR_INVALIDCALL;
  locked_ = false;
  Upload();
  return OK;
}

void ImageLevel::FetchRendered() {
  if (!rendered_) return;
  rendered_ = false;
  std::vector<uint32_t> argb(size_t{width_} * height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, context_.ReadFramebuffer());
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, level_);
  glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  pixel::FromArgb(format_, argb.data(), static_cast<uint32_t>(argb.size()), bytes_.data());
}

void ImageLevel::Read(const Rect& rect, uint32_t* target) {
  FetchRendered();
  uint32_t w = rect.right - rect.left;
  for (int32_t y = rect.top; y < rect.bottom; ++y, target += w)
    pixel::ToArgb(format_, bytes_.data() + (size_t{static_cast<uint32_t>(y)} * width_ + rect.left) * bytesPerPixel_,
                  w, target);
}

void ImageLevel::Write(int32_t x, int32_t y, uint32_t width, uint32_t height, const uint32_t* source) {
  FetchRendered();
  for (uint32_t row = 0; row < height; ++row, source += width)
    pixel::FromArgb(format_, source, width,
                    bytes_.data() + (size_t{static_cast<uint32_t>(y) + row} * width_ + x) * bytesPerPixel_);
  Upload();
}

void ImageLevel::Upload() {
  std::vector<uint32_t> argb(size_t{width_} * height_);
  pixel::ToArgb(format_, bytes_.data(), static_cast<uint32_t>(argb.size()), argb.data());
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexSubImage2D(GL_TEXTURE_2D, level_, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace gfx
