#pragma once
#include "platform/ui/Bitmap.h"
#include "platform/ui/Wnd.h"

namespace ui {

// An owner-drawn picture button: its normal bitmap, the selected one while pressed, greyed when
// disabled. A click (press and release over it, or Space while it has the focus) sends
// BN_CLICKED to the parent; the button keeps the focus after a click. Mouse moves reach
// OnMouseMove, where a subclass reports hovering.
class BitmapButton : public Wnd {
 public:
  BitmapButton();
  ~BitmapButton() override;

  // Bitmap resource ids; 0 for none.
  bool LoadBitmaps(int normal, int selected = 0, int focus = 0, int disabled = 0);
  // Sizes the window to the normal bitmap.
  void SizeToContent();
  bool IsPressed() const { return pressed_; }
  // Clicks the button as the user would.
  void Click();

  void OnPaint() override;
  bool OnEraseBkgnd(DC* dc) override { return true; }
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnLButtonUp(unsigned flags, Point point) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;

 protected:
  void OnWidgetCreated() override;

 private:
  Bitmap normal_;
  Bitmap selected_;
  Bitmap disabled_;
  bool pressed_ = false;
};

}  // namespace ui
