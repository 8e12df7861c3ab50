/*
 * Implements the property panel window. It owns a RollOut for layout and a fixed table of rows
 * that maps each control to the callback its creator registered. The roll-out reports content
 * height through SetContentHeight, which keeps the scroll position in range, sets up the vertical
 * bar and repositions controls. Painting draws the whole content into a memory bitmap and copies
 * the scrolled part to the screen. Controls report changes with the panel messages, and
 * OnControlNotify finds the row by the control pointer in lParam and runs its callback, counting
 * the nesting in notifying.
 */
#include "panel/ScrollView.h"

#include <algorithm>

#include "panel/EditBox.h"
#include "panel/PanelMessages.h"
#include "panel/RLButton.h"
#include "panel/RLCButton.h"
#include "panel/RollOut.h"
#include "panel/SpinEditBox.h"
#include "geometry/GlobalOrder.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/DC.h"

GLOBAL_ORDER(kPropertyPanelOrder) ScrollView thePropertyPanel;

namespace {

constexpr int kBarId = 101;
constexpr int kPanelId = 50;
constexpr ui::ColorRef kBackground = ui::RGB(236, 233, 216);

}  // namespace

ScrollView::ScrollView() = default;

// The roll-out's destructor calls RemoveAll, which deletes every control.
ScrollView::~ScrollView() { delete rollOut; }

// contentRect is set before the window exists because OnCreate compares its height with the client
// height.
bool ScrollView::Create(ui::Rect rect, ui::Size contentSize, ui::Wnd* parent) {
  clientRect = ui::Rect(0, 0, rect.Width(), rect.Height());
  contentRect = ui::Rect(0, 0, contentSize.cx, contentSize.cy);
  if (!ui::Wnd::Create("EditObjectViewWindow", ui::WS_CHILD | ui::WS_VISIBLE, rect, parent, kPanelId))
    return false;
  parentWindow = parent;
  // A second Create keeps the existing roll-out and its groups.
  if (!rollOut) rollOut = new RollOut;
  rollOut->SetOwner(this);
  return true;
}

int ScrollView::OnCreate() {
  const ui::Rect client = GetClientRect();
  // The bar stops 30 pixels above the bottom; OnSize later stretches it to the full height. For
  // example, a 200-pixel client with 500 of content gets a page of 184 and a range of 0..500.
  verticalBarRect = ui::Rect(client.Width() - scrollBarWidth, 0, client.Width(), client.Height() - 30);
  verticalBar.Create("", ui::WS_CHILD | ui::WS_VISIBLE | ui::SBS_VERT, verticalBarRect, this, kBarId);
  if (contentRect.Height() > client.Height()) {
    verticalPage = client.Height() - 16;
    verticalBar.SetScrollInfo({ui::SIF_RANGE | ui::SIF_PAGE | ui::SIF_POS | ui::SIF_TRACKPOS, 0,
                               contentRect.Height(), static_cast<unsigned>(std::max(verticalPage, 0)), 0, 0});
    verticalBar.ShowWindow(ui::SW_SHOW);
    verticalPos = 0;
    scrollBarShown = 1;
  } else {
    verticalBar.ShowWindow(ui::SW_HIDE);
    scrollBarShown = 0;
  }
  return 0;
}

ui::Rect ScrollView::GetVisibleRect() const {
  ui::Rect visible = clientRect;
  if (scrollBarShown) visible.right -= scrollBarWidth;
  return visible;
}

void ScrollView::RefreshScrollBar() {
  verticalBar.Invalidate(false);
  verticalBar.UpdateWindow();
}

// The scroll position stays within 0 .. max(0, height - page), and whenever it changes the
// controls move with it, so each stands at its content position minus the scroll position.
void ScrollView::SetContentHeight(int height) {
  // delta is how much the content grew (negative when it shrank). verticalOffset holds minus the
  // scroll position.
  const int delta = height - contentRect.Height();
  contentRect.bottom = contentRect.top + height;
  const int oldPos = verticalPos;
  if (height > clientRect.Height()) {
    verticalBar.MoveWindow(verticalBarRect, false);
    RefreshScrollBar();
    verticalPage = clientRect.Height();
    if (verticalOffset != 0) {
      // For example, with offset -40, content shrinking by 30 gives -10 (position 10), and
      // shrinking by 40 or more gives 0. Growing by 30 gives -70, which is then clamped to at most
      // height - page.
      verticalOffset = std::min(verticalOffset - std::max(verticalOffset, delta), 0);
      verticalOffset = -std::clamp(-verticalOffset, 0, std::max(0, height - verticalPage));
      verticalPos = -verticalOffset;
      OnScrollChanged();
    } else {
      verticalPos = 0;
    }
    verticalBar.SetScrollInfo({ui::SIF_RANGE | ui::SIF_PAGE | ui::SIF_POS | ui::SIF_TRACKPOS, 0, height,
                               static_cast<unsigned>(std::max(verticalPage, 0)), verticalPos, 0});
    verticalBar.ShowWindow(ui::SW_SHOW);
    scrollBarShown = 1;
  } else {
    // With no room to scroll, the bar stays visible but disabled. scrollBarShown 0 makes painting
    // and GetVisibleRect use the full width.
    verticalBar.SetScrollInfo(
        {ui::SIF_RANGE | ui::SIF_PAGE | ui::SIF_POS | ui::SIF_DISABLENOSCROLL | ui::SIF_TRACKPOS, 0, 0, 1, 0, 0});
    verticalBar.ShowWindow(ui::SW_SHOW);
    verticalPos = 0;
    verticalOffset = 0;
    OnScrollChanged();
    scrollBarShown = 0;
  }
  // Ordinary scrolling moves the child windows through ScrollWindowEx. Only a position forced by a
  // height change needs the roll-out to move them.
  if (verticalPos != oldPos && rollOut) rollOut->RepositionControls();
  const ui::Rect visible = GetVisibleRect();
  InvalidateRect(&visible, false);
}

// A line step moves 5 pixels, a page step moves one page, and SB_TOP or SB_BOTTOM moves only 15.
// The amount is old minus new position, so moving down gives a negative amount that lifts the
// content.
void ScrollView::OnVScroll(unsigned code, int thumb, ui::ScrollBar* bar) {
  const int page = verticalPage;
  const int height = contentRect.Height();
  const int old = verticalBar.GetScrollPos();
  int amount = 0;
  auto stepTo = [&](int pos, bool down) {
    // A downward step is capped at height - page + 1. For example, with height 500 and page 184, a
    // page down from 310 lands on 317 instead of 494.
    if (down && pos + page > height) pos = height - page + 1;
    verticalBar.SetScrollPos(std::max(pos, 0), true);
    amount = old - verticalBar.GetScrollPos();
  };
  switch (code) {
    case ui::SB_LINEUP: stepTo(old - 5, false); break;
    case ui::SB_LINEDOWN: stepTo(old + 5, true); break;
    case ui::SB_PAGEUP: stepTo(old - page, false); break;
    case ui::SB_PAGEDOWN: stepTo(old + page, true); break;
    case ui::SB_TOP: stepTo(old - 15, false); break;
    case ui::SB_BOTTOM: stepTo(old + 15, true); break;
    case ui::SB_THUMBPOSITION:
    case ui::SB_THUMBTRACK:
      verticalBar.SetScrollPos(thumb, true);
      // Thumb moves are measured from verticalPos, not from the bar's earlier position.
      amount = verticalPos - verticalBar.GetScrollPos();
      break;
    default:
      Default();
      return;
  }
  ScrollBy(amount);
  Default();
}

// The area spans one content height above and below the visible rect, so child controls anywhere
// in the content are scrolled with it.
void ScrollView::ScrollBy(int amount) {
  verticalOffset += amount;
  const ui::Rect visible = GetVisibleRect();
  const ui::Rect area(-contentRect.Width(), -contentRect.Height(), visible.right,
                      visible.bottom + contentRect.Height());
  ScrollWindowEx(0, amount, &area, nullptr, ui::SW_SCROLLCHILDREN | ui::SW_INVALIDATE | ui::SW_ERASE);
  verticalPos = verticalBar.GetScrollPos();
  verticalBar.MoveWindow(verticalBarRect, false);
  RefreshScrollBar();
}

void ScrollView::OnPaint() {
  ui::PaintDC dc(this);
  // The bitmap covers the whole content, or the client area when the content is shorter, and is at
  // least 1 by 1. If it cannot be created, nothing is painted.
  const ui::Rect area = contentRect.Height() >= clientRect.Height() ? contentRect : clientRect;
  ui::DC memory;
  memory.CreateCompatibleDC(&dc);
  ui::Bitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(&dc, std::max(area.Width(), 1), std::max(area.Height(), 1))) return;
  ui::Bitmap* old = memory.SelectObject(&bitmap);
  memory.FillSolidRect(area, kBackground);
  OnDrawContent(&memory);
  if (rollOut) rollOut->Paint(&memory);
  const int width = scrollBarShown ? clientRect.Width() - scrollBarWidth : contentRect.Width();
  // The source origin (-offsets) equals the scroll position, and the copy leaves out the bar's
  // columns while the bar is shown.
  dc.BitBlt(0, 0, width, clientRect.Height(), &memory, -horizontalOffset, -verticalOffset, ui::SRCCOPY);
  memory.SelectObject(old);
}

void ScrollView::OnSize(unsigned type, int cx, int cy) {
  Default();
  clientRect = ui::Rect(0, 0, cx, cy);
  verticalBarRect.bottom = cy;
  // Setting the same height again recomputes the page, the bar and the clamped position for the
  // new client size.
  SetContentHeight(contentRect.Height());
  Invalidate(false);
}

void ScrollView::OnLButtonUp(unsigned flags, ui::Point point) {
  // The roll-out passes height changes to SetContentHeight itself, so its result is not needed.
  if (rollOut) rollOut->OnClick(flags, point);
  Default();
}

intptr_t ScrollView::OnUserMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_EDITBOX_CHANGED:
    case WM_RLBUTTON_CLICKED:
    case WM_RLCBUTTON_CLICKED:
    case WM_SPINEDIT_CHANGED:
      return OnControlNotify(wParam, lParam);
    default:
      return 0;
  }
}

// The row is found by comparing control pointers. wParam is the sender's text, or 0 from the
// buttons, and it is passed on as is.
intptr_t ScrollView::OnControlNotify(uintptr_t wParam, intptr_t lParam) {
  const auto* control = reinterpret_cast<const ui::Wnd*>(lParam);
  for (int row = 0; row < controlCount; ++row) {
    if (controls[row].control != control) continue;
    // The entry is copied because the callback may Clear the table while it runs.
    const PanelControlEntry entry = controls[row];
    if (!entry.callback) return 0;
    const auto call = [&] { entry.callback(reinterpret_cast<const char*>(wParam), 0, row, entry.userData); };
    // While notifying is above zero, RollOut::DeleteControl hides controls and deletes them later,
    // instead of deleting the one whose handler is still running.
    ++notifying;
    if (callbackRunner)
      callbackRunner(call);
    else
      call();
    --notifying;
    return 0;
  }
  return 0;
}

void ScrollView::AddRollOut(const char* title) {
  if (rollOut) rollOut->AddGroup(title, true);
}

// Each control is created as a child of the panel. The spin edit ignores rect and starts at 0,0 as
// a float field from 0 to 10 in 100 steps, captioned "U Scale"; the roll-out moves it afterwards.
ui::Wnd* ScrollView::MakeControl(PanelControlKind kind, ui::Rect rect, int id) {
  const uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE;
  switch (kind) {
    case PANEL_EDITBOX: {
      auto* edit = new EditBox;
      edit->Create("", style, rect, this, id);
      return edit;
    }
    case PANEL_BUTTON: {
      auto* button = new RLButton;
      button->Create("", style, rect, this, id);
      return button;
    }
    case PANEL_CHECKBOX: {
      auto* box = new RLCButton;
      box->Create("", style | ui::BS_CHECKBOX, rect, this, id);
      return box;
    }
    case PANEL_SPINEDIT: {
      auto* spin = new SpinEditBox;
      spin->Create("U Scale", 0, 0, 0.0f, 10.0f, 100, SpinEditBox::FLOAT_MODE, this, id);
      return spin;
    }
  }
  return nullptr;
}

// Rows need a created panel, a free row, a known kind and a group to hold the control.
int ScrollView::AddControl(PanelControlKind kind, PanelCallback callback, ui::Rect rect, void* userData) {
  if (controlCount >= kMaxRows || !IsCreated() || !rollOut || rollOut->GetGroups().empty()) return -1;
  if (kind < PANEL_EDITBOX || kind > PANEL_SPINEDIT) return -1;
  const int row = controlCount;
  // The kind was checked, so a control always exists here, and the roll-out has a group, so
  // placing it cannot fail.
  ui::Wnd* control = MakeControl(kind, rect, row + 10);
  rollOut->AddControl(control, rect);
  controls[row] = {control, kind, callback, userData};
  ++controlCount;
  return row;
}

// The name field takes the text through ShowText, so a name holding characters that typing refuses
// is shown whole.
void ScrollView::SetControlText(int row, const char* text) {
  if (!IsRow(row) || !text) return;
  if (controls[row].kind == PANEL_SPINEDIT)
    static_cast<SpinEditBox*>(controls[row].control)->SetCaption(text);
  else if (controls[row].kind == PANEL_EDITBOX)
    static_cast<EditBox*>(controls[row].control)->ShowText(text);
  else
    controls[row].control->SetWindowText(text);
  Invalidate(false);
}

// max comes before min here, but SetRange takes min first. integer true switches the field to
// whole numbers.
void ScrollView::SetSpinRange(int row, int max, int min, int steps, bool integer) {
  if (!IsRow(row) || controls[row].kind != PANEL_SPINEDIT) return;
  static_cast<SpinEditBox*>(controls[row].control)
      ->SetRange(static_cast<float>(min), static_cast<float>(max), steps, integer);
}

// Any nonzero value ticks a check box. Buttons and name fields ignore the value.
void ScrollView::SetControlValue(int row, float value) {
  if (!IsRow(row)) return;
  if (controls[row].kind == PANEL_CHECKBOX)
    static_cast<RLCButton*>(controls[row].control)->SetCheck(value != 0.0f ? 1 : 0);
  else if (controls[row].kind == PANEL_SPINEDIT)
    static_cast<SpinEditBox*>(controls[row].control)->SetValue(value);
}

// RemoveAll also removes the groups, so AddRollOut must come before new rows. The reset entries
// make IsRow fail for every old row.
void ScrollView::Clear() {
  if (rollOut) rollOut->RemoveAll();
  for (PanelControlEntry& entry : controls) entry = PanelControlEntry{};
  controlCount = 0;
  Invalidate(false);
}
