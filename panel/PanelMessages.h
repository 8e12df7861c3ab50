#pragma once
#include "platform/ui/Messages.h"

// The messages the panel's controls send to their parent, the panel, with the control itself
// as lParam.
enum : unsigned {
  WM_EDITBOX_CHANGED = ui::WM_USER + 2,    // wParam: the name field's text
  WM_RLBUTTON_CLICKED = ui::WM_USER + 3,   // wParam: 0
  WM_RLCBUTTON_CLICKED = ui::WM_USER + 4,  // wParam: 0
  WM_SPINEDIT_CHANGED = ui::WM_USER + 5,   // wParam: the value as text
};
