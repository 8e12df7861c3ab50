#include "panel/EditBox.h"

#include <algorithm>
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

namespace {

// What typing may leave in the field: ASCII letters and digits only (bytes of 128 or more are
// not letters); an empty text passes.
bool OnlyLettersAndDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

// Restoring the last valid text is itself a change: the nested validation reports it once and
// this one again. The last valid text always passes, so a shown name with a space stays whole.
void EditBox::OnUpdate() {
  const std::string text = GetWindowText().substr(0, sizeof(lastGood) - 1);
  if (text == lastGood || OnlyLettersAndDigits(text)) {
    std::memcpy(lastGood, text.c_str(), text.size() + 1);
  } else {
    SetWindowText(lastGood);
  }
  if (parentWindow)
    parentWindow->SendMessage(WM_EDITBOX_CHANGED, reinterpret_cast<uintptr_t>(lastGood),
                              reinterpret_cast<intptr_t>(this));
}

// The shown text becomes the last valid one before the field's own validation sees it, so it is
// reported as it stands.
void EditBox::ShowText(const char* text) {
  const size_t length = std::min(std::strlen(text), sizeof(lastGood) - 1);
  std::memcpy(lastGood, text, length);
  lastGood[length] = '\0';
  SetWindowText(lastGood);
}
