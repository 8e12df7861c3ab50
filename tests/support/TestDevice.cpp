/*
 * Builds the graphics device and the per-view swap chains the way the programs do, so tests can
 * draw through real device objects. CreateDisplaySizedDevice comes first: its automatic depth
 * buffer, sized to the display, is the one each view's swap chain is paired with as render target.
 * Both functions return null instead of a half-made object when any step fails.
 */
#include "tests/support/TestDevice.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/SwapChain.h"

namespace testing_support {

gfx::Device* CreateDisplaySizedDevice(gfx::Direct3D* d3d, gfx::PresentTarget* focusWindow, uint32_t presentFlags) {
  if (!d3d) return nullptr;
  gfx::DisplayMode mode{};
  // The back buffer takes the display's width and height, so the automatic depth buffer made with
  // it covers the whole display.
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

gfx::SwapChain* CreateViewSwapChain(gfx::Device* device, gfx::PresentTarget* window) {
  gfx::PresentParameters view{};
  view.BackBufferFormat = gfx::FMT_X8R8G8B8;
  view.BackBufferCount = 1;
  view.SwapEffect = gfx::SWAPEFFECT_DISCARD;
  view.DeviceWindow = window;
  view.Windowed = true;
  gfx::SwapChain* swapChain = nullptr;
  if (gfx::Failed(device->CreateAdditionalSwapChain(&view, &swapChain))) return nullptr;
  gfx::Surface* backBuffer = nullptr;
  gfx::Surface* depth = nullptr;
  swapChain->GetBackBuffer(0, gfx::BACKBUFFER_TYPE_MONO, &backBuffer);
  device->GetDepthStencilSurface(&depth);
  // The swap chain is kept only when both surfaces were obtained and the device accepts them as
  // render target; the two local surface references are released either way.
  const bool targeted = backBuffer && depth && gfx::Succeeded(device->SetRenderTarget(backBuffer, depth));
  if (backBuffer) backBuffer->Release();
  if (depth) depth->Release();
  // On failure the swap chain is released, so the caller gets null and holds nothing.
  if (!targeted) {
    swapChain->Release();
    return nullptr;
  }
  return swapChain;
}

}  // namespace testing_support
