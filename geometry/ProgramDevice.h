#pragma once
#include <cstdint>

namespace gfx {
class Device;
class Direct3D;
}  // namespace gfx

// The one device of a program: windowed, one back buffer of the display mode's size in the
// given format, a shared D16 depth buffer and a lockable back buffer.
class ProgramDevice {
 public:
  // The display mode is taken from the screen first, so the shared depth buffer is as large
  // as any view. Null when Direct3D, the display mode or the device cannot be had; *d3d is
  // set as far as it was made.
  static gfx::Device* Create(gfx::Direct3D** d3d, uint32_t backBufferFormat, uint32_t behaviourFlags);
};
