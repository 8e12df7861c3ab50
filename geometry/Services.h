#pragma once
#include <string>

namespace gfx {
class Device;
}

// The services that the lower subsystems (models, scene objects, compiler) call upward: the
// editor's device, redraw, status line and a few controller hooks. The editor installs its
// controller; the simulator and tests install their own or none. With none installed the
// calls are harmless: there is no device, nothing is drawn and status texts are dropped.
class Services {
 public:
  virtual ~Services() = default;

  virtual gfx::Device* GetDevice() { return nullptr; }
  virtual void RenderAll() {}
  virtual void SetStatusText(const std::string& text) {}
  virtual void DeselectAll() {}
  virtual void RefreshAfterUndo() {}
  virtual void DeleteTool() {}
  virtual void ResetCameras() {}

  // The installed services (never null); Install(nullptr) goes back to the harmless ones.
  static Services& Get();
  static void Install(Services* services);
};
