/*
 * Gives each panel button the panel font and turns its own BN_CLICKED notification into a call to
 * OnClicked.
 */
#include "panel/PanelButton.h"

#include "panel/PanelFont.h"

PanelButton::PanelButton() { CreatePanelFont(font); }

int PanelButton::OnCreate() {
  parentWindow = GetParent();
  SetFont(&font, true);
  return 0;
}

bool PanelButton::OnChildNotify(unsigned code) {
  if (code != ui::BN_CLICKED) return false;
  OnClicked();
  return true;
}
