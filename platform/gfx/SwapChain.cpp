/*
 * Create fills in defaults: size from the window's client area, X8R8G8B8 and one back buffer. It
 * returns null for a bad size or format. The constructor makes a one-level OpenGL texture, its
 * CPU-side ImageLevel and a single back-buffer Surface that shares the chain's count. Present
 * reads the image out as opaque 32-bit pixels and hands them to the target window.
 */
#include "platform/gfx/SwapChain.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/GlApi.h"
#include "platform/gfx/ImageLevel.h"
#include "platform/gfx/PixelFormat.h"
#include "platform/gfx/PresentTarget.h"
#include "platform/gfx/Surface.h"

namespace gfx {

SwapChain* SwapChain::Create(std::shared_ptr<Context> context, const PresentParameters& parameters) {
  PresentParameters p = parameters;
  // Only a zero side is taken from the window: width 640, height 0 and a client area of 800 x 600
  // give 640 x 600.
  if ((p.BackBufferWidth == 0 || p.BackBufferHeight == 0) && p.DeviceWindow) {
    uint32_t w = 0, h = 0;
    p.DeviceWindow->GetClientSize(w, h);
    if (p.BackBufferWidth == 0) p.BackBufferWidth = w;
    if (p.BackBufferHeight == 0) p.BackBufferHeight = h;
  }
  if (p.BackBufferFormat == FMT_UNKNOWN) p.BackBufferFormat = FMT_X8R8G8B8;
  if (p.BackBufferCount == 0) p.BackBufferCount = 1;
  // Each side is capped at 8192; a format with 0 bytes per pixel cannot be held.
  if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 || p.BackBufferWidth > 8192 || p.BackBufferHeight > 8192 ||
      pixel::BytesPerPixel(p.BackBufferFormat) == 0)
    return nullptr;
  return new SwapChain(std::move(context), p);
}

SwapChain::SwapChain(std::shared_ptr<Context> context, const PresentParameters& parameters)
    : context_(std::move(context)), parameters_(parameters) {
  uint32_t w = parameters.BackBufferWidth, h = parameters.BackBufferHeight;
  Context::Guard guard(*context_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Max level 0 makes the texture complete with its single allocated level.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  ImageLevel::Allocate(0, w, h);
  glBindTexture(GL_TEXTURE_2D, 0);
  image_ = std::make_unique<ImageLevel>(*context_, texture_, 0, w, h, parameters.BackBufferFormat);
  image_->Upload();
  SurfaceDesc desc{parameters.BackBufferFormat, RTYPE_SURFACE, USAGE_RENDERTARGET, POOL_DEFAULT,
                   image_->SizeInBytes(), w, h};
  // Passing this as the container makes the back buffer's AddRef and Release act on the swap
  // chain.
  backBuffer_ = new Surface(context_, this, image_.get(), desc);
}

SwapChain::~SwapChain() {
  // The surface is deleted directly rather than released, since its count is the chain's own.
  delete backBuffer_;
  Context::Guard guard(*context_);
  glDeleteTextures(1, &texture_);
}

Result SwapChain::Present(const Rect*, const Rect*, PresentTarget* windowOverride, const void*) {
  PresentTarget* target = windowOverride ? windowOverride : parameters_.DeviceWindow;
  Context::Guard guard(*context_);
  // A locked image cannot be presented.
  if (image_->IsLocked()) return ERR_INVALIDCALL;
  // With no window to present to, the call still succeeds.
  if (!target) return OK;
  target->PresentImage(image_->Width(), image_->Height(), OpaquePixels());
  return OK;
}

// An X8R8G8B8 image is opaque as it stands and is handed over without a copy; another format
// is converted into the chain's own buffer.
const uint32_t* SwapChain::OpaquePixels() {
  if (image_->Format() == FMT_X8R8G8B8) return image_->Pixels();
  // Tight rows: 640 x 480 gives 307200 pixels.
  pixels_.resize(size_t{image_->Width()} * image_->Height());
  image_->Read(Rect{0, 0, static_cast<int32_t>(image_->Width()), static_cast<int32_t>(image_->Height())}, pixels_.data());
  pixel::SetOpaque(pixels_.data(), static_cast<uint32_t>(pixels_.size()));
  return pixels_.data();
}

// Every index below BackBufferCount returns the one surface. The reference is taken on the chain,
// which the surface shares.
Result SwapChain::GetBackBuffer(uint32_t index, uint32_t, Surface** backBuffer) {
  if (!backBuffer || index >= parameters_.BackBufferCount) return ERR_INVALIDCALL;
  *backBuffer = backBuffer_;
  AddRef();
  return OK;
}

}  // namespace gfx
