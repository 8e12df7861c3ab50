#pragma once
#include "platform/ui/ViewWnd.h"

// A 3D view as the view layout places it: a window that draws a frame of itself and makes
// its swap chain again at its new size.
class LayoutView : public ui::ViewWnd {
 public:
  virtual void Render() = 0;
  virtual void ResizeSwapChain() = 0;

  // Whether the last picture may no longer show what the view should: before the first frame,
  // after a new swap chain, or after a frame was asked for and not drawn (the view hidden, or
  // the frame waiting for a command's end). A paint that only exposes the view draws it only
  // then; otherwise the window shows the last picture.
  bool IsOutOfDate() const { return outOfDate; }
  void MarkOutOfDate() { outOfDate = true; }

 protected:
  // A frame was presented.
  void MarkDrawn() { outOfDate = false; }

 private:
  bool outOfDate = true;
};
