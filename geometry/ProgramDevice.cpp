/*
 * Creates Direct3D and one device on the default adapter with the HAL device type. The back buffer
 * takes the adapter's display mode and the caller's format and behaviour flags.
 */
#include "geometry/ProgramDevice.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/ui/Application.h"

gfx::Device* ProgramDevice::Create(gfx::Direct3D** d3d, uint32_t backBufferFormat, uint32_t behaviourFlags) {
  const ui::Size screen = ui::Application::GetScreenSize();
  // The display mode is set only for a screen size that is positive in both directions.
  if (screen.cx > 0 && screen.cy > 0) gfx::Direct3D::SetDisplayMode(screen.cx, screen.cy);
  *d3d = gfx::Direct3D::Create(gfx::SDK_VERSION);
  if (!*d3d) return nullptr;
  gfx::DisplayMode displayMode{};
  // The back buffer's size comes from this mode.
  if (gfx::Failed((*d3d)->GetAdapterDisplayMode(gfx::ADAPTER_DEFAULT, &displayMode))) return nullptr;
  gfx::PresentParameters pp{};
  pp.BackBufferWidth = displayMode.Width;
  pp.BackBufferHeight = displayMode.Height;
  pp.BackBufferFormat = backBufferFormat;
  pp.BackBufferCount = 1;
  pp.MultiSampleType = gfx::MULTISAMPLE_NONE;
  pp.SwapEffect = gfx::SWAPEFFECT_DISCARD;
  pp.Windowed = true;
  pp.EnableAutoDepthStencil = true;
  pp.AutoDepthStencilFormat = gfx::FMT_D16;
  pp.Flags = gfx::PRESENTFLAG_LOCKABLE_BACKBUFFER;
  gfx::Device* device = nullptr;
  // The windowed, discard-swap parameters with a D16 depth buffer are passed here; on failure *d3d
  // stays set.
  if (gfx::Failed((*d3d)->CreateDevice(gfx::ADAPTER_DEFAULT, gfx::DEVTYPE_HAL, nullptr, behaviourFlags, &pp, &device)))
    return nullptr;
  return device;
}
