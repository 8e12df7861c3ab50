#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/ui/Rect.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Wnd.h"

namespace ui {
class DC;
}
class RollOut;

// The kind of control a panel row holds.
enum PanelControlKind : int32_t {
  PANEL_EDITBOX = 0,   // name field (EditBox)
  PANEL_BUTTON = 1,    // push button (RLButton)
  PANEL_CHECKBOX = 2,  // check box (RLCButton)
  PANEL_SPINEDIT = 3,  // numeric spin edit (SpinEditBox)
};

// Called for every edit, click or spin of a row: (text or NULL for buttons, 0, row, userData).
using PanelCallback = void (*)(const char* text, int zero, int row, void* userData);
// Runs a row's callback for the program, which may do more around it (the editor draws its
// views after it).
using PanelCallbackRunner = std::function<void(const std::function<void()>& callback)>;

// One row of the panel.
struct PanelControlEntry {
  ui::Wnd* control = nullptr;  // owned by the roll-out's groups; NULL for a free row
  PanelControlKind kind = PANEL_EDITBOX;
  PanelCallback callback = nullptr;
  void* userData = nullptr;
};

// The property panel: a scrollable window with titled groups of controls, and a table of up to
// 100 rows, each one control with the callback and user data its creator registered. Row r's
// control has the id r + 10.
class ScrollView : public ui::Wnd {
 public:
  static constexpr int kMaxRows = 100;

  ScrollView();
  ~ScrollView() override;

  // The row API.
  void AddRollOut(const char* title);
  int AddControl(PanelControlKind kind, PanelCallback callback, ui::Rect rect, void* userData);
  void SetControlText(int row, const char* text);
  void SetSpinRange(int row, int max, int min, int steps, bool integer);
  void SetControlValue(int row, float value);
  void Clear();
  // Every row's callback from now on runs inside the runner; none (the default): on its own.
  void SetCallbackRunner(PanelCallbackRunner runner) { callbackRunner = std::move(runner); }

  // The window.
  bool Create(ui::Rect rect, ui::Size contentSize, ui::Wnd* parent);
  ui::Point GetScrollOffsets() const { return {horizontalPos, verticalPos}; }
  ui::Rect GetVisibleRect() const;
  ui::Rect GetContentRect() const { return contentRect; }
  void RefreshScrollBar();
  void SetContentHeight(int height);
  intptr_t OnControlNotify(uintptr_t wParam, intptr_t lParam);

  virtual void OnDrawContent(ui::DC* dc) {}
  virtual void OnScrollChanged() {}

  int OnCreate() override;
  void OnPaint() override;
  bool OnEraseBkgnd(ui::DC* dc) override { return true; }
  void OnVScroll(unsigned code, int pos, ui::ScrollBar* bar) override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnLButtonUp(unsigned flags, ui::Point point) override;
  intptr_t OnUserMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;

  // State, for the programs' tests.
  const PanelControlEntry& GetRow(int row) const { return controls[row]; }
  int GetControlCount() const { return controlCount; }
  bool IsScrollBarShown() const { return scrollBarShown != 0; }
  ui::ScrollBar& GetVerticalBar() { return verticalBar; }
  RollOut* GetRollOut() const { return rollOut; }
  // True while a row's callback runs.
  bool IsNotifying() const { return notifying > 0; }

 private:
  bool IsRow(int row) const { return row >= 0 && row < kMaxRows && controls[row].control; }
  ui::Wnd* MakeControl(PanelControlKind kind, ui::Rect rect, int id);
  void ScrollBy(int amount);

  PanelControlEntry controls[kMaxRows];
  int32_t controlCount = 0;
  ui::ScrollBar horizontalBar;
  ui::Rect horizontalBarRect;
  int32_t horizontalPage = 0;
  int32_t horizontalPos = 0;
  int32_t horizontalOffset = 0;
  ui::ScrollBar verticalBar;
  ui::Rect verticalBarRect;
  int32_t verticalPage = 0;
  int32_t verticalPos = 0;
  int32_t verticalOffset = 0;
  int32_t scrollBarShown = 0;
  int32_t scrollBarWidth = 10;
  ui::Rect clientRect;
  ui::Rect contentRect;
  RollOut* rollOut = nullptr;
  ui::Wnd* parentWindow = nullptr;
  int32_t notifying = 0;
  PanelCallbackRunner callbackRunner;
};

// The one property panel of the program.
extern ScrollView thePropertyPanel;
