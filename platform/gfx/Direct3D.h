#pragma once
#include <cstdint>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RefCounted.h"
#include "platform/gfx/Result.h"

namespace gfx {

class Device;
class PresentTarget;

// The entry object: the display adapter's mode and abilities, and device creation.
// There is one adapter. With no screen to ask, the display mode is a settable size
// (1024 x 768, X8R8G8B8 until set).
class Direct3D : public RefCounted {
 public:
  // Null when the sdk version is not the one the system was built for.
  static Direct3D* Create(uint32_t sdkVersion);
  static void SetDisplayMode(uint32_t width, uint32_t height);
  static Caps AdapterCaps(uint32_t deviceType);

  Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode);
  Result CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat, uint32_t usage,
                           uint32_t resourceType, uint32_t checkFormat);
  Result GetDeviceCaps(uint32_t adapter, uint32_t deviceType, Caps* caps);
  // Fails (device null) when no rendering context can be had or the parameters are unusable.
  Result CreateDevice(uint32_t adapter, uint32_t deviceType, PresentTarget* focusWindow, uint32_t behaviorFlags,
                      PresentParameters* parameters, Device** device);

 private:
  Direct3D() = default;
  ~Direct3D() override = default;
};

}  // namespace gfx
