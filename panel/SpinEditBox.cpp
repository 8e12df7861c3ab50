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
  edit.LimitText(textLimit);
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

// Shows a value set by the program: nothing is reported, and the shown text is not read back.
void SpinEditBox::ShowSetValue() {
  quiet = 1;
  showingSetValue = true;
  UpdateText();
  showingSetValue = false;
}

void SpinEditBox::SetCaption(const char* text) { caption = text ? text : ""; }

void SpinEditBox::UpdateText() {
  char text[64];
  if (floatMode) {
    const char* format = floatValue > 100.0f ? "%6.1f" : floatValue > 10.0f ? "%6.2f" : "%6.3f";
    std::snprintf(text, sizeof(text), format, floatValue);
  } else {
    std::snprintf(text, sizeof(text), "%d", intValue);
  }
  edit.SetWindowText(text);
  if (!quiet && parent) {
    char report[64];
    if (floatMode)
      std::snprintf(report, sizeof(report), "%9.4f", floatValue);
    else
      std::snprintf(report, sizeof(report), "%d", intValue);
    parent->SendMessage(WM_SPINEDIT_CHANGED, reinterpret_cast<uintptr_t>(report),
                        reinterpret_cast<intptr_t>(this));
  }
  quiet = 0;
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

void SpinEditBox::OnEditChange() {
  if (showingSetValue) return;
  const std::string text = edit.GetWindowText().substr(0, 100);
  if (!AcceptsTypedText(text)) {
    quiet = 1;
    UpdateText();
    return;
  }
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

// The up-down control moves by the step after this answer, from the position set here, so the
// control is kept one step ahead of the shown value in the direction of travel.
intptr_t SpinEditBox::OnDeltaPos(ui::NotifyUpDown* notify) {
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

bool SpinEditBox::OnCommand(unsigned id, unsigned code, ui::Wnd* control) {
  if (id != kEditId || code != ui::EN_CHANGE) return ui::Wnd::OnCommand(id, code, control);
  OnEditChange();
  return true;
}

void SpinEditBox::OnPaint() {
  ui::PaintDC dc(this);
  const int oldMode = dc.SetBkMode(ui::TRANSPARENT);
  ui::Font* oldFont = dc.SelectObject(font.IsCreated() ? &font : nullptr);
  if (!caption.empty()) dc.TextOut(0, 2, caption);
  dc.SelectObject(oldFont);
  dc.SetBkMode(oldMode);
}
