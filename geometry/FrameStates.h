#pragma once

namespace gfx {
class Device;
}

// The device states a frame starts from, so that what it draws never depends on what an
// earlier draw left on the one device: solid, unculled, unlit, dithered, Gouraud-shaded,
// depth-tested, unblended and untested drawing; stage 0 multiplying its texture by the vertex
// colour and taking the texture's alpha; stage 1 off and empty. Stage 0's texture is the
// caller's.
class FrameStates {
 public:
  static void Set(gfx::Device* device);
  // Stage 0 filters linearly when a texture is magnified or minified, and between mip levels.
  static void SetLinearFilters(gfx::Device* device);
};
