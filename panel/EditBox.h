#pragma once
#include "platform/ui/Edit.h"
#include "platform/ui/Font.h"

// The panel's name field: typing accepts only ASCII letters and digits. Every change of its text
// is validated (an invalid text is replaced by the last valid one) and the valid text is sent to
// the parent as WM_EDITBOX_CHANGED. A text the program shows with ShowText is valid as it stands,
// whatever characters it holds, so showing a name never changes it.
class EditBox : public ui::Edit {
 public:
  EditBox();

  int OnCreate() override;
  bool OnChildNotify(unsigned code) override;
  void OnUpdate();
  void ShowText(const char* text);
  const char* GetLastGood() const { return lastGood; }

 private:
  char lastGood[200];
  ui::Font font;
  ui::Wnd* parentWindow = nullptr;
};
