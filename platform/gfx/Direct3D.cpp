/*
 * Answers queries for the single default adapter and creates devices. The display size is
 * process-wide and settable, and it is reported with a fixed 60 Hz refresh rate and X8R8G8B8
 * format. CreateDevice gets a rendering context, copies the parameters, and hands them to
 * Device::Create together with the current display mode.
 */
#include "platform/gfx/Direct3D.h"

#include <atomic>

#include "platform/gfx/Context.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/PixelFormat.h"

namespace gfx {
namespace {

// These are atomic because the static SetDisplayMode may write them while another thread reads
// them in GetAdapterDisplayMode.
std::atomic<uint32_t> displayWidth{1024};
std::atomic<uint32_t> displayHeight{768};

}  // namespace

Direct3D* Direct3D::Create(uint32_t sdkVersion) { return sdkVersion == SDK_VERSION ? new Direct3D : nullptr; }

void Direct3D::SetDisplayMode(uint32_t width, uint32_t height) {
  displayWidth = width;
  displayHeight = height;
}

Result Direct3D::GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) {
  if (adapter != ADAPTER_DEFAULT || !mode) return ERR_INVALIDCALL;
  *mode = DisplayMode{displayWidth, displayHeight, 60, FMT_X8R8G8B8};
  return OK;
}

Result Direct3D::CheckDeviceFormat(uint32_t adapter, uint32_t, uint32_t, uint32_t usage, uint32_t,
                                   uint32_t checkFormat) {
  if (adapter != ADAPTER_DEFAULT) return ERR_INVALIDCALL;
  // For depth-stencil usage, only D16 is accepted. For any other usage, a format is accepted when
  // PixelFormat gives it a non-zero byte size.
  bool supported = (usage & USAGE_DEPTHSTENCIL) ? checkFormat == FMT_D16 : pixel::BytesPerPixel(checkFormat) != 0;
  return supported ? OK : ERR_NOTAVAILABLE;
}

Result Direct3D::GetDeviceCaps(uint32_t adapter, uint32_t deviceType, Caps* caps) {
  if (adapter != ADAPTER_DEFAULT || !caps) return ERR_INVALIDCALL;
  *caps = AdapterCaps(deviceType);
  return OK;
}

Caps Direct3D::AdapterCaps(uint32_t deviceType) {
  return Caps{deviceType, kMaxTextureSize, kMaxTextureSize, kMaxActiveLights, kBlendStages, kBlendStages, 0xFFFFF, 0xFFFFF, 1, 255};
}

Result Direct3D::CreateDevice(uint32_t adapter, uint32_t, PresentTarget* focusWindow, uint32_t,
                              PresentParameters* parameters, Device** device) {
  if (!device) return ERR_INVALIDCALL;
  *device = nullptr;
  if (adapter != ADAPTER_DEFAULT || !parameters) return ERR_INVALIDCALL;
  std::shared_ptr<Context> context = Context::Create();
  if (!context) return ERR_NOTAVAILABLE;
  // A copy is made so that the window fallback below does not alter the caller's parameters.
  PresentParameters p = *parameters;
  if (!p.DeviceWindow) p.DeviceWindow = focusWindow;
  DisplayMode mode{};
  // The result is not checked; the adapter was already checked to be the default and mode is
  // non-null, so this returns OK.
  GetAdapterDisplayMode(adapter, &mode);
  return Device::Create(std::move(context), p, mode, device);
}

}  // namespace gfx
