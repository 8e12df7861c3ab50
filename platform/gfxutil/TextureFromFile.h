#pragma once
#include <cstdint>
#include <string>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Result.h"

namespace gfx {
class Device;
class Texture;
}  // namespace gfx

namespace gfxutil {

// "Take it from the picture": a size of the picture's own, rounded up to powers of two,
// or a full mip chain.
constexpr uint32_t kDefault = 0xFFFFFFFFu;

// Filters for CreateTextureFromFileEx, as the system passes them.
enum TextureFilter : uint32_t {
  FILTER_NONE = 1,
  FILTER_POINT = 2,
  FILTER_LINEAR = 3,
  FILTER_TRIANGLE = 4,
  FILTER_BOX = 5,
  FILTER_MIRROR_U = 0x10000,
  FILTER_MIRROR_V = 0x20000,
  FILTER_MIRROR_W = 0x40000,
  FILTER_MIRROR = 0x70000,
  FILTER_DITHER = 0x80000,
};

// A texture from a BMP, JPEG or PNG file (Windows path, through the path mapping): the
// picture scaled to width x height (kDefault or 0: its own size), each rounded up to a power
// of two, with `filter`; mipLevels levels (kDefault or 0: the full chain) made with
// `mipFilter`, in `format` (FMT_UNKNOWN: A8R8G8B8) and `pool`. A non-zero colorKey turns
// pixels of that colour into transparent black. GIF files, damaged pictures and missing files
// fail and leave *texture null. sourceInfo and palette are not filled.
gfx::Result CreateTextureFromFileEx(gfx::Device* device, const std::string& path, uint32_t width, uint32_t height,
                                    uint32_t mipLevels, uint32_t usage, uint32_t format, uint32_t pool,
                                    uint32_t filter, uint32_t mipFilter, gfx::Color colorKey, void* sourceInfo,
                                    void* palette, gfx::Texture** texture);

}  // namespace gfxutil
