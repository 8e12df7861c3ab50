#pragma once
#include "panel/PanelButton.h"

// The panel's push button: a click is sent to the parent as WM_RLBUTTON_CLICKED.
class RLButton : public PanelButton {
 public:
  void OnClicked() override;
};
