#pragma once
#include <cstdint>

namespace gfx {

// A 4 x 4 matrix in the device's convention: m[r][c] is row r, column c (_11 .. _44),
// row vectors, translation in row 3.
struct Matrix {
  float m[4][4];
};

struct Vector3 {
  float x, y, z;
};

struct Vector4 {
  float x, y, z, w;
};

// A packed colour, 0xAARRGGBB.
using Color = uint32_t;

constexpr Color ColorArgb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
constexpr Color ColorXrgb(unsigned r, unsigned g, unsigned b) { return ColorArgb(0xFF, r, g, b); }

// A colour of four floats, 0..1 for each channel in the usual range.
struct ColorValue {
  float r, g, b, a;
};

}  // namespace gfx
