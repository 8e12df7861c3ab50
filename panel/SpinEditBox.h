#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/Edit.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/Wnd.h"

// A numeric field of the panel: a caption, an edit (child 102) and up-down arrows (child 101)
// in one window. The value runs from min to max in `steps` arrow steps, as a float or an
// integer. Typing and arrow clicks change the value and report it to the parent as
// WM_SPINEDIT_CHANGED ("%9.4f" or "%d"); values set by the program are shown without a report.
// Typed text stays as typed while the user types; a key that makes it no number is refused.
// A typed text that reads as a number in range is taken at once, as the value it will show;
// Return, Tab, leaving the field or an arrow click end the typing: the field then shows the
// value in its display format, and a text that was no number in range gives back the value
// the field held before the typing.
class SpinEditBox : public ui::Wnd {
 public:
  enum : int { FLOAT_MODE = 1, RIGHT_ALIGNED = 8 };

  // Makes the font; the window comes with Create.
  SpinEditBox();
  // Makes the window at once, without the font (caption and edit then use the system font).
  SpinEditBox(const char* caption, int x, int y, float min, float max, int steps, int flags,
              ui::Wnd* parent, int id);

  bool Create(const char* caption, int x, int y, float min, float max, int steps, int flags,
              ui::Wnd* parent, int id);
  void SetRange(float min, float max, int steps, bool integer);
  void SetValue(float v);
  void SetIntValue(int v);
  void SetCaption(const char* text);
  ui::Rect GetWindowRect() const { return windowRect; }

  float GetFloatValue() const { return floatValue; }
  int GetIntValue() const { return intValue; }
  bool IsFloatMode() const { return floatMode != 0; }
  const std::string& GetCaption() const { return caption; }
  std::string GetText() const { return edit.GetWindowText(); }
  ui::Edit& GetEdit() { return edit; }
  ui::SpinButtonCtrl& GetSpin() { return spin; }

  intptr_t OnDeltaPos(ui::NotifyUpDown* notify);
  void OnEditChange();
  void UpdateText();

  bool PreTranslateMessage(ui::Msg* msg) override;
  bool OnNotify(ui::NotifyHeader* header, intptr_t* result) override;
  bool OnCommand(unsigned id, unsigned code, ui::Wnd* control) override;
  void OnPaint() override;
  bool OnEraseBkgnd(ui::DC* dc) override { return true; }

 private:
  int PositionOf(float value) const;
  float ValueOf(int position) const;
  void MarkOffStep(float value);
  void ShowSetValue();
  void Report();
  bool AcceptsTypedText(const std::string& text) const;
  bool TooLong(const std::string& text) const;
  bool ReadsInRange(const std::string& text, float* value) const;
  float ShownValue(float value) const;
  std::string ShownText(float value) const;
  void ReadBackShownText();
  void OnTyped();
  void EndTyping();
  void RefuseKey(const std::string& typed);
  bool Take(float value);

  ui::SpinButtonCtrl spin;
  ui::Edit edit;
  std::string caption;
  ui::Font font;
  ui::Rect windowRect;
  int32_t offStep = 0;
  int32_t valueSet = 0;
  int32_t rangeChanged = 0;
  int32_t lastUp = 0;
  int32_t quiet = 0;
  int32_t floatMode = 1;
  int32_t textLimit = 7;
  ui::Wnd* parent = nullptr;
  float min = 0.0f;
  float max = 0.0f;
  int32_t steps = 0;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  // Set while UpdateText writes the value's text: the edit's change is read back, not typed.
  bool showingText = false;
  // Set while the control writes a text that needs no reading back (a value set by the
  // program, a typed value shown in its format, a refused key's text put back).
  bool keepingText = false;
  // The user is typing: set by a typed change, cleared when the typing ends or the program
  // sets a value.
  bool typing = false;
  // The value the field held when the typing began, given back when it ends on no number.
  float valueBeforeTyping = 0.0f;
  // The edit's text after the last change that was not refused.
  std::string acceptedText;
};
