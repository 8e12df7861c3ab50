/*
 * Create checks size and format and clamps the level count to the full chain. The constructor
 * makes the OpenGL texture and allocates every level's storage while it is bound. It then builds
 * an ImageLevel and a Surface per level, so entry i of both vectors is mip level i. The level
 * accessors check the index against levels_ before forwarding to that surface.
 */
#include "platform/gfx/Texture.h"

#include <algorithm>

#include "platform/gfx/Context.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/GlApi.h"
#include "platform/gfx/ImageLevel.h"
#include "platform/gfx/PixelFormat.h"
#include "platform/gfx/Surface.h"

namespace gfx {
namespace {

// Counts halvings of the larger side down to 1: 256 x 64 gives 256, 128, 64, 32, 16, 8, 4, 2, 1,
// that is 9 levels.
uint32_t FullChainLength(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  for (uint32_t size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

// Floors at 1 so that short sides stay valid: a height of 64 at level 8 gives 1, not 0.
uint32_t LevelSize(uint32_t size, uint32_t level) { return std::max(1u, size >> level); }

}  // namespace

Texture* Texture::Create(std::shared_ptr<Context> context, uint32_t width, uint32_t height, uint32_t levels,
                         uint32_t usage, uint32_t format, uint32_t pool) {
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || pixel::BytesPerPixel(format) == 0)
    return nullptr;
  uint32_t fullChain = FullChainLength(width, height);
  // A longer request is cut down: 12 levels for 256 x 64 become 9.
  levels = levels == 0 ? fullChain : std::min(levels, fullChain);
  SurfaceDesc desc{format, RTYPE_TEXTURE, usage, pool, 0, width, height};
  return new Texture(std::move(context), desc, levels);
}

Texture::Texture(std::shared_ptr<Context> context, SurfaceDesc desc, uint32_t levels) : context_(std::move(context)) {
  Context::Guard guard(*context_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Caps sampling at the last allocated level, so a shortened chain is still complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels) - 1);
  // Formats without alpha then read alpha as 1 when sampled.
  if (!pixel::HasAlpha(desc.Format)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  // Every level is allocated while the texture is bound, before any level uploads its
  // pixels: an upload leaves no texture bound.
  for (uint32_t i = 0; i < levels; ++i) ImageLevel::Allocate(i, LevelSize(desc.Width, i), LevelSize(desc.Height, i));
  glBindTexture(GL_TEXTURE_2D, 0);
  for (uint32_t i = 0; i < levels; ++i) AddLevel(desc, i);
}

void Texture::AddLevel(SurfaceDesc desc, uint32_t level) {
  // desc is a copy; only this level's type and size are set in it.
  desc.Type = RTYPE_SURFACE;
  desc.Width = LevelSize(desc.Width, level);
  desc.Height = LevelSize(desc.Height, level);
  levels_.push_back(std::make_unique<ImageLevel>(*context_, texture_, level, desc.Width, desc.Height, desc.Format));
  levels_.back()->Upload();
  // The byte size is known only once the ImageLevel exists.
  desc.Size = levels_.back()->SizeInBytes();
  surfaces_.push_back(new Surface(context_, this, levels_.back().get(), desc));
}

Texture::~Texture() {
  // Surfaces are deleted directly, since their AddRef and Release act on the texture.
  for (Surface* surface : surfaces_) delete surface;
  Context::Guard guard(*context_);
  glDeleteTextures(1, &texture_);
}

Result Texture::GetSurfaceLevel(uint32_t level, Surface** surface) {
  if (!surface || level >= levels_.size()) return ERR_INVALIDCALL;
  *surface = surfaces_[level];
  // The reference is taken on the texture, and the surface's Release gives it back.
  AddRef();
  return OK;
}

Result Texture::LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) {
  if (level >= levels_.size()) return ERR_INVALIDCALL;
  return surfaces_[level]->LockRect(locked, rect, flags);
}

Result Texture::UnlockRect(uint32_t level) {
  if (level >= levels_.size()) return ERR_INVALIDCALL;
  return surfaces_[level]->UnlockRect();
}

Result Texture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) {
  if (level >= levels_.size()) return ERR_INVALIDCALL;
  return surfaces_[level]->GetDesc(desc);
}

}  // namespace gfx
