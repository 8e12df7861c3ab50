#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// One control of a dialog, placed in dialog units.
struct DialogItem {
  enum Kind { STATIC, EDIT, BUTTON, UPDOWN, LISTVIEW };
  Kind kind = STATIC;
  int id = -1;
  std::string text;
  uint32_t style = 0;  // WS_ and control styles; WS_CHILD is implied, WS_VISIBLE is not
  int x = 0, y = 0, cx = 0, cy = 0;
};

// A dialog laid out in code: caption, style (WS_CHILD for a strip inside a window, WS_POPUP with
// WS_CAPTION for a box of its own), size and controls in dialog units of "MS Sans Serif" 8
// (1.5 pixels across, 1.625 pixels down per unit).
struct DialogTemplate {
  std::string caption;
  uint32_t style = 0;
  int cx = 0, cy = 0;
  std::vector<DialogItem> items;
};

}  // namespace ui
