#pragma once
#include "panel/PanelButton.h"

// The panel's check box (created with BS_CHECKBOX, so a click does not toggle it by itself): a
// click ticks it and then sends WM_RLCBUTTON_CLICKED to the parent, whose handling may clear it
// again.
class RLCButton : public PanelButton {
 public:
  void OnClicked() override;
};
