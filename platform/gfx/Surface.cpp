/*
 * A surface either wraps an ImageLevel owned by a texture or swap chain, or owns a depth
 * renderbuffer. The level form forwards locks to the level and its reference count to the
 * container. The context guard is held around every OpenGL or level call.
 */
#include "platform/gfx/Surface.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/GlApi.h"
#include "platform/gfx/ImageLevel.h"

namespace gfx {

Surface::Surface(std::shared_ptr<Context> context, RefCounted* container, ImageLevel* level, SurfaceDesc desc)
    : container_(container), level_(level), context_(std::move(context)), desc_(desc) {}

Surface::Surface(std::shared_ptr<Context> context, uint32_t depthBuffer, SurfaceDesc desc)
    : context_(std::move(context)), depthBuffer_(depthBuffer), desc_(desc) {}

// Only the depth form owns an OpenGL object; the level a surface wraps belongs to its container.
Surface::~Surface() {
  if (!depthBuffer_) return;
  Context::Guard guard(*context_);
  glDeleteRenderbuffers(1, &depthBuffer_);
}

// With a container, the count and the returned value are the container's.
uint32_t Surface::AddRef() { return container_ ? container_->AddRef() : RefCounted::AddRef(); }

uint32_t Surface::Release() { return container_ ? container_->Release() : RefCounted::Release(); }

Result Surface::LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) {
  // Depth surfaces have no level, which is why they cannot be locked.
  if (!level_) return ERR_INVALIDCALL;
  Context::Guard guard(*context_);
  return level_->Lock(locked, rect, flags);
}

Result Surface::UnlockRect() {
  if (!level_) return ERR_INVALIDCALL;
  Context::Guard guard(*context_);
  return level_->Unlock();
}

Result Surface::GetDesc(SurfaceDesc* desc) {
  if (!desc) return ERR_INVALIDCALL;
  *desc = desc_;
  return OK;
}

}  // namespace gfx
