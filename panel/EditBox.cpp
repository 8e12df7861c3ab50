#include "panel/EditBox.h"

#include <cstring>

#include "panel/PanelFont.h"
#include "panel/PanelMessages.h"

EditBox::EditBox() : lastGood{} { CreatePanelFont(font); }

int EditBox::OnCreate() {
  parentWindow = GetParent();
  SetFont(&font, true);
  return 0;
}

bool EditBox::OnChildNotify(unsigned code) {
  if (code != ui::EN_UPDATE) return false;
  OnUpdate();
  return true;
}

// Restoring the last valid text is itself a change: the nested validation reports it once and
// this one again.
void EditBox::OnUpdate() {
  const std::string text = GetWindowText().substr(0, sizeof(lastGood) - 1);
  bool valid = true;
  for (unsigned char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) valid = false;
  }
  if (valid) {
    std::memcpy(lastGood, text.c_str(), text.size() + 1);
  } else {
    SetWindowText(lastGood);
  }
  if (parentWindow)
    parentWindow->SendMessage(WM_EDITBOX_CHANGED, reinterpret_cast<uintptr_t>(lastGood),
                              reinterpret_cast<intptr_t>(this));
}
