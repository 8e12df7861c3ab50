#include "tests/support/TestDevice.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"

namespace testing_support {

gfx::Device* CreateDisplaySizedDevice(gfx::Direct3D* d3d, gfx::PresentTarget* focusWindow, uint32_t presentFlags) {
  if (!d3d) return nullptr;
  gfx::DisplayMode mode{};
  if (gfx::Failed(d3d->GetAdapterDisplayMode(gfx::ADAPTER_DEFAULT, &mode))) return nullptr;
  gfx::PresentParameters pp{};
  pp.BackBufferWidth = mode.Width;
  pp.BackBufferHeight = mode.Height;
  pp.BackBufferFormat = gfx::FMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = gfx::SWAPEFFECT_DISCARD;
  pp.Windowed = true;
  pp.EnableAutoDepthStencil = true;
  pp.AutoDepthStencilFormat = gfx::FMT_D16;
  pp.Flags = presentFlags;
  gfx::Device* device = nullptr;
  if (gfx::Failed(d3d->CreateDevice(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL, focusWindow,
                                    gfx::CREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
    return nullptr;
  return device;
}

}  // namespace testing_support
