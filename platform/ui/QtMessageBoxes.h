#pragma once
#include "platform/sys/MessageBox.h"

namespace ui {

// Shows the programs' message boxes as modal Qt boxes, centred on the active window (else the
// main window).
class QtMessageBoxes : public sys::MessageBoxHandler {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override;
};

}  // namespace ui
