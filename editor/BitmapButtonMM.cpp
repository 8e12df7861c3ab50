/*
 * Tells the owner, if any, of each mouse move, then continues default handling.
 */
#include "editor/BitmapButtonMM.h"

#include <cstdint>

void BitmapButtonMM::OnMouseMove(unsigned flags, ui::Point point) {
  if (owner) owner->SendMessage(WM_BUTTON_HOVER, reinterpret_cast<uintptr_t>(static_cast<ui::Wnd*>(this)), 0);
  Default();
}
