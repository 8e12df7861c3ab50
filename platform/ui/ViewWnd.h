#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/PresentTarget.h"
#include "platform/ui/Wnd.h"

namespace ui {

// A window that shows what its swap chain presented. Presenting may happen on any thread: the
// image is copied and the window repaints on the user-interface thread. A present made while
// the window paints (a paint handler that renders) is shown by that same paint. The window
// paints all of its client area itself, so its repaints never reach the window behind it.
class ViewWnd : public Wnd, public gfx::PresentTarget {
 public:
  ViewWnd();
  ~ViewWnd() override;

  void GetClientSize(uint32_t& width, uint32_t& height) const override;
  void PresentImage(uint32_t width, uint32_t height, const uint32_t* pixels) override;

  // The last presented image (0xFFRRGGBB, top row first); empty before the first present.
  std::vector<uint32_t> GetPresentedImage(uint32_t& width, uint32_t& height) const;
  // Presents so far, for tests that wait for a frame.
  uint64_t PresentCount() const;

 protected:
  void OnWidgetCreated() override;
  void OnPaintFinished() override;

 private:
  struct Shared;
  static bool OnUiThread();

  std::shared_ptr<Shared> shared_;
  mutable std::atomic<uint32_t> clientWidth_{0};
  mutable std::atomic<uint32_t> clientHeight_{0};
};

}  // namespace ui
