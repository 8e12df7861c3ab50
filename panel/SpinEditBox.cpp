#include "panel/SpinEditBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "panel/PanelFont.h"
#include "panel/PanelMessages.h"
#include "platform/ui/DC.h"

namespace {

constexpr int kSpinId = 101;
constexpr int kEditId = 102;
// A left-aligned spin edit: the caption from x 0, then the edit and the arrows, with the rest
// of its 130 pixels free on the right. The caption's room holds the longest captions of the
// panel ("Max Range", "Attenuation") in the panel font.
constexpr int kEditLeft = 62, kEditWidth = 44, kArrowsWidth = 16;
constexpr int kLeftAlignedWidth = 130;

}  // namespace

SpinEditBox::SpinEditBox() { CreatePanelFont(font); }

SpinEditBox::SpinEditBox(const char* caption, int x, int y, float min, float max, int steps,
                         int flags, ui::Wnd* parent, int id) {
  Create(caption, x, y, min, max, steps, flags, parent, id);
}

bool SpinEditBox::Create(const char* captionText, int x, int y, float minValue, float maxValue,
                         int stepCount, int flags, ui::Wnd* parentWnd, int id) {
  min = minValue;
  max = maxValue;
  steps = stepCount;
  floatMode = flags & FLOAT_MODE;
  parent = parentWnd;
  caption = captionText ? captionText : "";
  intValue = 0;
  floatValue = 0.0f;
  offStep = valueSet = lastUp = 0;
  textLimit = 7;

  const bool right = (flags & RIGHT_ALIGNED) != 0;
  const int left = right ? x - 80 - 5 * static_cast<int>(caption.size()) - 4 : x;
  const ui::Rect rect(left, y, right ? x : x + kLeftAlignedWidth, y + 18);
  if (!ui::Wnd::Create("GenericSpinEditWindow", ui::WS_CHILD | ui::WS_VISIBLE, rect, parentWnd, id))
    return false;
  windowRect = rect;

  const int d = x - left;
  spin.Create("", ui::WS_CHILD | ui::WS_VISIBLE,
              right ? ui::Rect(d - 36, 0, d - 20, 18)
                    : ui::Rect(kEditLeft + kEditWidth, 0, kEditLeft + kEditWidth + kArrowsWidth, 18),
              this, kSpinId);
  spin.SetRange(0, steps);
  spin.SetAccel({{0, 1}, {2, 2}, {5, 5}});
  spin.SetPos(PositionOf(floatMode ? floatValue : static_cast<float>(intValue)));
  edit.Create("", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER,
              right ? ui::Rect(d - 80, 0, d - 36, 18) : ui::Rect(kEditLeft, 0, kEditLeft + kEditWidth, 18), this,
              kEditId);
  if (font.IsCreated()) edit.SetFont(&font, true);
  quiet = 1;
  UpdateText();
  return true;
}

// A position stands for position x range / steps + min; a value is shown at the position
// truncate(steps x value / range). With no steps or an empty range every value is position 0.
int SpinEditBox::PositionOf(float value) const {
  const float range = max - min;
  if (steps <= 0 || range == 0.0f) return 0;
  return static_cast<int>(static_cast<float>(steps) * value / range);
}

float SpinEditBox::ValueOf(int position) const {
  if (steps <= 0) return min;
  return static_cast<float>(position) * (max - min) / static_cast<float>(steps) + min;
}

void SpinEditBox::SetRange(float minValue, float maxValue, int stepCount, bool integer) {
  min = minValue;
  max = maxValue;
  steps = stepCount;
  spin.SetRange(0, steps);
  if (!integer) {
    floatMode = 1;
  } else {
    if (floatMode) rangeChanged = 1;
    floatMode = 0;
  }
}

void SpinEditBox::MarkOffStep(float value) {
  if (steps <= 0) return;
  const float step = (max - min) / static_cast<float>(steps);
  if (step == 0.0f) return;
  const float count = value / step;
  if (std::fabs(count - std::round(count)) > 1e-3f) offStep = 1;
}

// A value that is not a number (from a damaged file) shows as the minimum.
void SpinEditBox::SetValue(float v) {
  v = std::isnan(v) ? min : std::clamp(v, std::min(min, max), std::max(min, max));
  floatValue = v;
  if (!floatMode) intValue = static_cast<int>(v);
  valueSet = v != 0.0f ? 1 : 0;
  MarkOffStep(v);
  spin.SetPos(PositionOf(floatValue));
  ShowSetValue();
}

void SpinEditBox::SetIntValue(int v) {
  v = std::clamp(v, static_cast<int>(std::min(min, max)), static_cast<int>(std::max(min, max)));
  intValue = v;
  valueSet = v != 0 ? 1 : 0;
  MarkOffStep(static_cast<float>(v));
  spin.SetPos(PositionOf(static_cast<float>(intValue)));
  ShowSetValue();
}

// Shows the value without a report, and the shown text is not read back. Any typing ends: the
// text shown is the value's.
void SpinEditBox::ShowSetValue() {
  typing = false;
  quiet = 1;
  keepingText = true;
  UpdateText();
  keepingText = false;
}

void SpinEditBox::SetCaption(const char* text) { caption = text ? text : ""; }

std::string SpinEditBox::ShownText(float value) const {
  char text[64];
  if (floatMode) {
    const char* format = value > 100.0f ? "%6.1f" : value > 10.0f ? "%6.2f" : "%6.3f";
    std::snprintf(text, sizeof(text), format, value);
  } else {
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
  }
  return text;
}

// The value as the field shows it: cut to the display format's decimals.
float SpinEditBox::ShownValue(float value) const {
  if (!floatMode) return static_cast<float>(static_cast<int>(value));
  const float shown = static_cast<float>(std::atof(ShownText(value).c_str()));
  return std::clamp(shown, std::min(min, max), std::max(min, max));
}

void SpinEditBox::UpdateText() {
  const std::string text = ShownText(floatMode ? floatValue : static_cast<float>(intValue));
  acceptedText = text;
  const bool wasShowing = showingText;
  showingText = true;
  edit.SetWindowText(text);
  showingText = wasShowing;
  if (!quiet) Report();
  quiet = 0;
}

void SpinEditBox::Report() {
  if (!parent) return;
  char report[64];
  if (floatMode)
    std::snprintf(report, sizeof(report), "%9.4f", floatValue);
  else
    std::snprintf(report, sizeof(report), "%d", intValue);
  parent->SendMessage(WM_SPINEDIT_CHANGED, reinterpret_cast<uintptr_t>(report), reinterpret_cast<intptr_t>(this));
}

bool SpinEditBox::AcceptsTypedText(const std::string& text) const {
  int points = 0;
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool loose = floatMode || rangeChanged;
    if (c == '.') ++points;
    if (!digit && !(loose && (c == ' ' || c == '.'))) return false;
  }
  return !floatMode || points <= 1;
}

// The limit counts the number's characters, not the blanks the display format puts before
// it; a text the program set may be longer and is only refused to grow.
bool SpinEditBox::TooLong(const std::string& text) const {
  const auto length = [](const std::string& s) { return std::count_if(s.begin(), s.end(), [](char c) { return c != ' '; }); };
  const auto typed = length(text);
  return typed > textLimit && typed > length(acceptedText);
}

// True when an accepted text holds a number (at least one digit) from min to max.
bool SpinEditBox::ReadsInRange(const std::string& text, float* value) const {
  if (std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  *value = floatMode ? static_cast<float>(std::atof(text.c_str())) : static_cast<float>(std::atoi(text.c_str()));
  return *value >= min && *value <= max;
}

void SpinEditBox::OnEditChange() {
  if (keepingText) return;
  if (showingText)
    ReadBackShownText();
  else
    OnTyped();
}

// The value's own text reads back as typing once did: a value that the display format cuts is
// taken as shown, and reported.
void SpinEditBox::ReadBackShownText() {
  const std::string text = edit.GetWindowText().substr(0, 100);
  if (!AcceptsTypedText(text)) return;
  if (floatMode) {
    const float v = static_cast<float>(std::atof(text.c_str()));
    if (v == floatValue) return;
    if (v >= min && v <= max) floatValue = v;
    spin.SetPos(PositionOf(floatValue));
  } else {
    const int v = std::atoi(text.c_str());
    if (v == intValue && !rangeChanged) return;
    if (v >= min && v <= max) intValue = v;
    spin.SetPos(PositionOf(static_cast<float>(intValue)));
    rangeChanged = 0;
  }
  quiet = 0;
  UpdateText();
}

// A typed change stays as typed. A text that no number begins with, or too long, is refused;
// one that reads as a number in range is taken at once as the value it will show.
void SpinEditBox::OnTyped() {
  const std::string text = edit.GetWindowText().substr(0, 100);
  if (!AcceptsTypedText(text) || TooLong(text)) {
    RefuseKey(text);
    return;
  }
  acceptedText = text;
  if (!typing) {
    typing = true;
    valueBeforeTyping = floatMode ? floatValue : static_cast<float>(intValue);
  }
  float v = 0.0f;
  if (ReadsInRange(text, &v) && Take(ShownValue(v))) Report();
}

// Puts back the text from before the refused key, with the selection it replaced (or the cursor
// where it went): what follows the cursor is the old text's end, what precedes the typed key
// its start.
void SpinEditBox::RefuseKey(const std::string& typed) {
  int start = 0, cursor = 0;
  edit.GetSel(start, cursor);
  const std::string old = acceptedText;
  const int size = static_cast<int>(old.size());
  const int end = std::clamp(size - (static_cast<int>(typed.size()) - cursor), 0, size);
  const int begin = static_cast<int>(std::mismatch(old.begin(), old.begin() + end, typed.begin(), typed.end()).first - old.begin());
  keepingText = true;
  edit.SetWindowText(old);
  keepingText = false;
  edit.SetSel(begin, end);
}

// The field's value becomes a typed one (or the one from before the typing), with the arrows
// standing exactly at it. True when that changed the value; an integer field's first value
// after switching from float counts as a change.
bool SpinEditBox::Take(float value) {
  bool changed = false;
  if (floatMode) {
    changed = value != floatValue;
    floatValue = value;
  } else {
    const int v = static_cast<int>(value);
    changed = v != intValue || rangeChanged;
    intValue = v;
    rangeChanged = 0;
  }
  spin.SetPos(PositionOf(value));
  valueSet = 1;
  offStep = 0;
  MarkOffStep(value);
  return changed;
}

// The typed text becomes the value it reads as, or, when it is no number in range, the value
// from before the typing comes back; the field shows it in its format. The report comes last.
void SpinEditBox::EndTyping() {
  if (!typing) return;
  float v = 0.0f;
  const bool changed = ReadsInRange(acceptedText, &v) ? Take(ShownValue(v)) : Take(valueBeforeTyping);
  ShowSetValue();
  if (changed) Report();
}

// The up-down control moves by the step after this answer, from the position set here, so the
// control is kept one step ahead of the shown value in the direction of travel.
intptr_t SpinEditBox::OnDeltaPos(ui::NotifyUpDown* notify) {
  // A click while typing steps from the value the typing leaves.
  if (typing) {
    EndTyping();
    notify->iPos = spin.GetPos();
  }
  const int p = notify->iPos;
  const int d = notify->iDelta;
  int q = p;
  if (valueSet) {
    if (d == 1) {
      q = p + 1;
      lastUp = 1;
      offStep = 0;
    } else {
      if (offStep) {
        q = p;
        offStep = 0;
      } else {
        q = p - 1;
      }
      lastUp = 0;
    }
    valueSet = 0;
  } else if (d == 1 && !lastUp) {
    q = p == 0 ? 1 : p + 2;
    lastUp = 1;
  } else if (d == -1 && lastUp) {
    int lower, upper;
    spin.GetRange(lower, upper);
    q = p == upper ? steps - 1 : p - 2;
    lastUp = 0;
  }
  q = std::clamp(q, 0, std::max(steps, 0));
  spin.SetPos(q);
  if (floatMode)
    floatValue = ValueOf(q);
  else
    intValue = static_cast<int>(ValueOf(q));
  UpdateText();
  return 0;
}

bool SpinEditBox::OnNotify(ui::NotifyHeader* header, intptr_t* result) {
  if (header->idFrom != kSpinId || header->code != ui::UDN_DELTAPOS) return false;
  *result = OnDeltaPos(reinterpret_cast<ui::NotifyUpDown*>(header));
  return true;
}

// The edit's changes are read as typing or as the value's own text; leaving it ends the typing.
bool SpinEditBox::OnCommand(unsigned id, unsigned code, ui::Wnd* control) {
  if (id != kEditId || (code != ui::EN_CHANGE && code != ui::EN_KILLFOCUS))
    return ui::Wnd::OnCommand(id, code, control);
  if (code == ui::EN_CHANGE)
    OnEditChange();
  else
    EndTyping();
  return true;
}

// Return and Tab in the edit end the typing; the key then goes on as it would.
bool SpinEditBox::PreTranslateMessage(ui::Msg* msg) {
  const bool key = msg->message == ui::WM_KEYDOWN && msg->wnd == &edit;
  if (key && (msg->wParam == ui::VK_RETURN || msg->wParam == ui::VK_TAB)) EndTyping();
  return false;
}

void SpinEditBox::OnPaint() {
  ui::PaintDC dc(this);
  const int oldMode = dc.SetBkMode(ui::TRANSPARENT);
  ui::Font* oldFont = dc.SelectObject(font.IsCreated() ? &font : nullptr);
  if (!caption.empty()) dc.TextOut(0, 2, caption);
  dc.SelectObject(oldFont);
  dc.SetBkMode(oldMode);
}
