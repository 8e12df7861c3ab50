#include "panel/RLCButton.h"

#include "panel/PanelMessages.h"

// The box is ticked before the parent hears of the click, so a callback that clears it wins.
void RLCButton::OnClicked() {
  SetCheck(1);
  Invalidate(false);
  UpdateWindow();
  if (parentWindow) parentWindow->SendMessage(WM_RLCBUTTON_CLICKED, 0, reinterpret_cast<intptr_t>(this));
}
