#pragma once
#include "platform/ui/ViewWnd.h"

// A 3D view as the view layout places it: a window that draws a frame of itself and makes
// its swap chain again at its new size.
class LayoutView : public ui::ViewWnd {
 public:
  virtual void Render() = 0;
  virtual void ResizeSwapChain() = 0;
};
