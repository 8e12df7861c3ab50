#pragma once
#include <cstdint>

namespace gfx {

class PresentTarget;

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

// A rectangle in pixels; right and bottom are exclusive.
struct Rect {
  int32_t left, top, right, bottom;
};

struct Point {
  int32_t x, y;
};

// A light of the fixed-function pipeline. Position and Direction are in world space.
// Point lights reach as far as Range and fade by 1 / (Attenuation0 + Attenuation1 d +
// Attenuation2 d^2); directional lights ignore position, range and attenuation.
struct Light {
  uint32_t Type;  // LIGHT_POINT, LIGHT_SPOT, LIGHT_DIRECTIONAL
  ColorValue Diffuse;
  ColorValue Specular;
  ColorValue Ambient;
  Vector3 Position;
  Vector3 Direction;
  float Range;
  float Falloff;
  float Attenuation0;
  float Attenuation1;
  float Attenuation2;
  float Theta;  // spot lights: inner cone angle, radians
  float Phi;    // spot lights: outer cone angle, radians
};

struct Material {
  ColorValue Diffuse;
  ColorValue Ambient;
  ColorValue Specular;
  ColorValue Emissive;
  float Power;  // specular exponent
};

struct Viewport {
  uint32_t X, Y, Width, Height;
  float MinZ, MaxZ;
};

// What a lock hands out: the first byte of the locked area and the distance in bytes
// between rows (the row size exactly: pitches are tight).
struct LockedRect {
  int32_t Pitch;
  void* pBits;
};

struct DisplayMode {
  uint32_t Width;
  uint32_t Height;
  uint32_t RefreshRate;
  uint32_t Format;
};

struct SurfaceDesc {
  uint32_t Format;
  uint32_t Type;  // RTYPE_SURFACE or RTYPE_TEXTURE
  uint32_t Usage;
  uint32_t Pool;
  uint32_t Size;  // bytes
  uint32_t Width;
  uint32_t Height;
};

struct Caps {
  uint32_t DeviceType;
  uint32_t MaxTextureWidth;
  uint32_t MaxTextureHeight;
  uint32_t MaxActiveLights;
  uint32_t MaxTextureBlendStages;
  uint32_t MaxSimultaneousTextures;
  uint32_t MaxPrimitiveCount;
  uint32_t MaxVertexIndex;
  uint32_t MaxStreams;
  uint32_t MaxStreamStride;
};

// How a device or a swap chain presents. A width or height of 0 takes the window's client
// size. DeviceWindow receives the presented images.
struct PresentParameters {
  uint32_t BackBufferWidth;
  uint32_t BackBufferHeight;
  uint32_t BackBufferFormat;
  uint32_t BackBufferCount;
  uint32_t MultiSampleType;
  uint32_t SwapEffect;
  PresentTarget* DeviceWindow;
  bool Windowed;
  bool EnableAutoDepthStencil;
  uint32_t AutoDepthStencilFormat;
  uint32_t Flags;
  uint32_t FullScreenRefreshRateInHz;
  uint32_t FullScreenPresentationInterval;
};

}  // namespace gfx
