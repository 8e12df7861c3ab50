/*
 * Loads a picture file with LoadTextureImage, scaled with the filter chosen from `filter`, blanks
 * colour-keyed pixels, creates a device texture of the loaded size, and fills each of its mip
 * levels. Level 0 takes the loaded picture and each later level halves the previous one with
 * `mipFilter`; rows are converted from ARGB into the texture format. Any failure after creation
 * releases the texture, and `*texture` stays null unless every level was filled.
 */
#include "platform/gfxutil/TextureFromFile.h"

#include <algorithm>

#include "platform/gfx/Device.h"
#include "platform/gfx/PixelFormat.h"
#include "platform/gfx/Texture.h"
#include "platform/gfxutil/Image.h"
#include "platform/gfxutil/ImageFile.h"

namespace gfxutil {
namespace {

Filter FilterOf(uint32_t filter) {
  // The default filter is a triangle filter with dithering.
  if (filter == kDefault) return Filter::Linear;
  // The low 16 bits hold the filter kind and the mirror and dither flags lie above them:
  // FILTER_TRIANGLE | FILTER_DITHER = 0x80004 gives kind 4, which is Linear; NONE and POINT give
  // Point.
  uint32_t kind = filter & 0xFFFF;
  return kind == FILTER_LINEAR || kind == FILTER_TRIANGLE || kind == FILTER_BOX ? Filter::Linear : Filter::Point;
}

// kDefault and 0 both reach the loader and the device as 0.
uint32_t Requested(uint32_t value) { return value == kDefault ? 0 : value; }

void ApplyColorKey(Image& image, gfx::Color key) {
  // A zero key turns keying off, so black pixels are never changed.
  if (key == 0) return;
  for (uint32_t& p : image.pixels)
    if (p == key) p = 0;
}

gfx::Result FillLevel(gfx::Texture& texture, uint32_t level, const Image& image, uint32_t format) {
  gfx::LockedRect locked{};
  gfx::Result result = texture.LockRect(level, &locked, nullptr, 0);
  if (gfx::Failed(result)) return result;
  auto* row = static_cast<uint8_t*>(locked.pBits);
  // The destination advances by the locked Pitch, which can be wider than one row of pixels; the
  // source row begins at y * width, computed in size_t.
  for (int y = 0; y < image.height; ++y, row += locked.Pitch)
    gfx::pixel::FromArgb(format, &image.pixels[size_t(y) * image.width], image.width, row);
  return texture.UnlockRect(level);
}

}  // namespace

gfx::Result CreateTextureFromFileEx(gfx::Device* device, const std::string& path, uint32_t width, uint32_t height,
                                    uint32_t mipLevels, uint32_t usage, uint32_t format, uint32_t pool,
                                    uint32_t filter, uint32_t mipFilter, gfx::Color colorKey, void*, void*,
                                    gfx::Texture** texture) {
  // Nulling the out pointer first leaves it null on every failure path below.
  if (!texture) return gfx::ERR_INVALIDCALL;
  *texture = nullptr;
  Image image;
  if (!device || !LoadTextureImage(path, Requested(width), Requested(height), FilterOf(filter), &image))
    return gfx::ERR_INVALIDCALL;
  ApplyColorKey(image, colorKey);
  if (format == gfx::FMT_UNKNOWN) format = gfx::FMT_A8R8G8B8;
  gfx::Texture* created = nullptr;
  gfx::Result result =
      device->CreateTexture(image.width, image.height, Requested(mipLevels), usage, format, pool, &created);
  if (gfx::Failed(result)) return result;
  // The loop stops after the first failed level, and sizes halve down to at least 1: 256x64 gives
  // 128x32, 64x16, and so on to 4x1, 2x1, 1x1.
  for (uint32_t level = 0; level < created->GetLevelCount() && gfx::Succeeded(result); ++level) {
    if (level > 0) image = Resize(image, std::max(1, image.width / 2), std::max(1, image.height / 2), FilterOf(mipFilter));
    result = FillLevel(*created, level, image, format);
  }
  if (gfx::Failed(result)) {
    // The partly filled texture is released so the caller never gets one.
    created->Release();
    return result;
  }
  *texture = created;
  return gfx::OK;
}

}  // namespace gfxutil
