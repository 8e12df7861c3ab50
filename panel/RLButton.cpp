/*
 * Sends a click to the parent panel, with this button as lParam.
 */
#include "panel/RLButton.h"

#include "panel/PanelMessages.h"

void RLButton::OnClicked() {
  if (parentWindow) parentWindow->SendMessage(WM_RLBUTTON_CLICKED, 0, reinterpret_cast<intptr_t>(this));
}
