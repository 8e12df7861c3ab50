#pragma once
#include "platform/ui/BitmapButton.h"

// Sent by a BitmapButtonMM to its owner whenever the mouse moves over it; wParam is the
// button (its Wnd), lParam 0.
enum : unsigned { WM_BUTTON_HOVER = ui::WM_USER + 1 };

// A picture button of the tool palette that tells its owner when the mouse moves over it.
class BitmapButtonMM : public ui::BitmapButton {
 public:
  void SetOwner(ui::Wnd* window) { owner = window; }
  void OnMouseMove(unsigned flags, ui::Point point) override;

 private:
  ui::Wnd* owner = nullptr;
};
