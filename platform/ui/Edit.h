#pragma once
#include "platform/ui/Wnd.h"

class QLineEdit;
class QString;

namespace ui {

// An edit control. Every change of its text, typed or set by the program, sends EN_UPDATE and
// then EN_CHANGE synchronously, and losing the focus sends EN_KILLFOCUS: first offered to the
// control itself (OnChildNotify), else to the parent as WM_COMMAND. Without ES_AUTOHSCROLL typing stops at the field's width.
// A text set by the program shows from its first character, as in a Windows edit control: the
// cursor goes to the start, so a text wider than the field shows its sign and leading digits
// (Qt would put the cursor at the end and show the text's end). While the field's own typed
// change is being handled (a handler restoring or reformatting the typed text) the cursor goes
// to the end instead, so typing goes on after the text. When a field whose text the program
// set without the focus gets the focus (not by a click, which places the cursor itself), the
// cursor moves to the text's end, so typed characters are added after it.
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
  // The selection; both are the cursor's position when nothing is selected.
  void GetSel(int& start, int& end) const;
  // Types text at the cursor as the user would (tests and keyboard handling).
  void ReplaceSel(const std::string& text);

  // Notifications the control handles itself; true keeps them from the parent.
  virtual bool OnChildNotify(unsigned code) { return false; }
  void OnKillFocus() override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void OnWidgetCreated() override;
  bool IsNativeControl() const override { return true; }

 private:
  void Notify(unsigned code);
  void OnTyped();
  void OnFocusIn(int reason);
  bool TooMuchTyped(const QString& text) const;

  QLineEdit* edit_ = nullptr;
  std::string shown_;
  int limit_ = 0;
  // Set while a typed change is notified.
  bool typing_ = false;
  // The cursor stands at the start because the program set the text while the field had no
  // focus.
  bool shownFromStart_ = false;
};

}  // namespace ui
