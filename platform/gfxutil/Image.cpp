/*
 * Rescales Images by mapping each target pixel centre back into the source and sampling there,
 * either the nearest pixel or a bilinear blend of four. RoundUpToPowerOfTwo gives the texture
 * sizes that callers round to.
 */
#include "platform/gfxutil/Image.h"

#include <algorithm>
#include <cmath>

namespace gfxutil {
namespace {

// The source position of a target pixel centre, in source pixels (centres at i + 0.5).
float SourceCoordinate(int target, int targetSize, int sourceSize) {
  // Aligns pixel centres. Scaling 2 source pixels to 4, target 0 maps to 0.5 * 2 / 4 - 0.5 =
  // -0.25, which the samplers clamp to 0.
  return (target + 0.5f) * sourceSize / targetSize - 0.5f;
}

// Interpolates each byte on its own and rounds: t = 0.5 between 0x00 and 0xFF gives lround(127.5)
// = 128.
uint32_t Blend(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    float ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

uint32_t SamplePoint(const Image& image, float sx, float sy) {
  // floor(s + 0.5) picks the nearest centre; the clamp keeps the index inside the image.
  int x = std::clamp(static_cast<int>(std::floor(sx + 0.5f)), 0, image.width - 1);
  int y = std::clamp(static_cast<int>(std::floor(sy + 0.5f)), 0, image.height - 1);
  return image.Pixel(x, y);
}

uint32_t SampleLinear(const Image& image, float sx, float sy) {
  // Clamping first keeps x0 and y0 in range. At the last column or row, x1 or y1 falls back to x0
  // or y0.
  sx = std::clamp(sx, 0.0f, static_cast<float>(image.width - 1));
  sy = std::clamp(sy, 0.0f, static_cast<float>(image.height - 1));
  int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
  int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
  float fx = sx - x0, fy = sy - y0;
  uint32_t top = Blend(image.Pixel(x0, y0), image.Pixel(x1, y0), fx);
  uint32_t bottom = Blend(image.Pixel(x0, y1), image.Pixel(x1, y1), fx);
  return Blend(top, bottom, fy);
}

}  // namespace

int RoundUpToPowerOfTwo(int n) {
  // Doubling stops at 1 << 30, so it never overflows: 300 gives 512.
  int power = 1;
  while (power < n && power < (1 << 30)) power <<= 1;
  return power;
}

Image Resize(const Image& image, int width, int height, Filter filter) {
  Image out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  // A source with no pixels leaves the output all zero.
  if (image.pixels.empty()) return out;
  for (int y = 0; y < height; ++y) {
    float sy = SourceCoordinate(y, height, image.height);
    for (int x = 0; x < width; ++x) {
      float sx = SourceCoordinate(x, width, image.width);
      out.pixels[static_cast<size_t>(y) * width + x] =
          filter == Filter::Point ? SamplePoint(image, sx, sy) : SampleLinear(image, sx, sy);
    }
  }
  return out;
}

}  // namespace gfxutil
