#pragma once
#include "platform/ui/Edit.h"
#include "platform/ui/Font.h"

// The panel's name field: accepts only ASCII letters and digits. Every change of its text is
// validated (an invalid text is replaced by the last valid one) and the valid text is sent to
// the parent as WM_EDITBOX_CHANGED.
class EditBox : public ui::Edit {
 public:
  EditBox();

  int OnCreate() override;
  bool OnChildNotify(unsigned code) override;
  void OnUpdate();
  const char* GetLastGood() const { return lastGood; }

 private:
  char lastGood[200];
  ui::Font font;
  ui::Wnd* parentWindow = nullptr;
};
