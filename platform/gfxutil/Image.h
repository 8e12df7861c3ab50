#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfxutil {

// A decoded picture: width x height pixels 0xAARRGGBB, rows top first, no padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The largest width or height a decoder accepts; larger pictures fail to load.
constexpr int kMaxImageSide = 8192;

enum class Filter { Point, Linear };

// The smallest power of two that is at least n (1 for n below 2).
int RoundUpToPowerOfTwo(int n);

// The image scaled to width x height (both at least 1). Point takes the nearest source pixel;
// Linear blends the four nearest, each channel alone, edges clamped. An empty image gives
// transparent black.
Image Resize(const Image& image, int width, int height, Filter filter);

}  // namespace gfxutil
