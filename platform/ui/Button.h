#pragma once
#include "platform/ui/Wnd.h"

class QAbstractButton;

namespace ui {

// A push button, or a check box with BS_CHECKBOX (ticked only by SetCheck) or BS_AUTOCHECKBOX
// (a click toggles it). A click sends BN_CLICKED: first offered to the button itself
// (OnChildNotify), else to the parent as WM_COMMAND.
class Button : public Wnd {
 public:
  Button();
  ~Button() override;

  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;
  void SetCheck(int check);
  int GetCheck() const;
  // Clicks the button as the user would.
  void Click();

  virtual bool OnChildNotify(unsigned code) { return false; }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  bool IsNativeControl() const override { return true; }

 private:
  void OnClicked();

  QAbstractButton* button_ = nullptr;
};

}  // namespace ui
