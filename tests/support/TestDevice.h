#pragma once
#include <cstdint>

namespace gfx {
class Device;
class Direct3D;
class PresentTarget;
class SwapChain;
}  // namespace gfx

namespace testing_support {

// A device as the programs make one: windowed, hardware vertex processing, a back buffer of
// the display's size with the automatic D16 depth buffer that every view's swap chain shares.
// Null when no device can be had.
gfx::Device* CreateDisplaySizedDevice(gfx::Direct3D* d3d, gfx::PresentTarget* focusWindow, uint32_t presentFlags = 0);

// A swap chain for a view window, made the render target together with the shared depth
// buffer, as a view does before it draws. Null when the device refuses the swap chain.
gfx::SwapChain* CreateViewSwapChain(gfx::Device* device, gfx::PresentTarget* window);

}  // namespace testing_support
