#pragma once
#include "platform/ui/Wnd.h"

class QLineEdit;
class QString;

namespace ui {

// An edit control. Every change of its text, typed or set by the program, sends EN_UPDATE and
// then EN_CHANGE synchronously: first offered to the control itself (OnChildNotify), else to
// the parent as WM_COMMAND. Without ES_AUTOHSCROLL typing stops at the field's width.
class Edit : public Wnd {
 public:
  Edit();
  ~Edit() override;

  bool IsEditControl() const override { return true; }
  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;
  // The most characters that can be typed (0: no limit of its own); the program's own texts
  // are not cut.
  void LimitText(int count);
  void SetSel(int start, int end);
  // Types text at the cursor as the user would (tests and keyboard handling).
  void ReplaceSel(const std::string& text);

  // Notifications the control handles itself; true keeps them from the parent.
  virtual bool OnChildNotify(unsigned code) { return false; }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void OnWidgetCreated() override;
  bool IsNativeControl() const override { return true; }

 private:
  void Notify(unsigned code);
  void OnTyped();
  bool TooMuchTyped(const QString& text) const;

  QLineEdit* edit_ = nullptr;
  std::string shown_;
  int limit_ = 0;
};

}  // namespace ui
