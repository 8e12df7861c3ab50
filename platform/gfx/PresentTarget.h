#pragma once
#include <cstdint>

namespace gfx {

// A window that swap chains present into. The window layer implements it; tests use their
// own. Presenting happens on whichever thread called Present, with the device locked: an
// implementation copies the image and hands it to its own thread without waiting for that
// thread (which may itself be waiting for the device).
class PresentTarget {
 public:
  virtual ~PresentTarget() = default;
  // The client area's size, for swap chains created with a width or height of 0.
  virtual void GetClientSize(uint32_t& width, uint32_t& height) const = 0;
  // A finished frame: width x height pixels 0xFFRRGGBB, top row first, tight rows.
  virtual void PresentImage(uint32_t width, uint32_t height, const uint32_t* pixels) = 0;
};

}  // namespace gfx
