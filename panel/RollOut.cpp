/*
 * Keeps the property panel's groups in content coordinates. AddGroup opens a group at nextY,
 * AddControl puts controls into the last group and grows it, and OnClick toggles a header and
 * shifts every later group by the change in height. Every visible control window is moved to its
 * content position minus the owner's scroll offset, and each height change goes to the owner
 * through SetContentHeight. Paint draws frames, header bitmaps and titles onto the owner's memory
 * DC. RemoveAll deletes groups and controls, putting off a control's deletion while a row callback
 * runs.
 */
#include "panel/RollOut.h"

#include <cstring>

#include "panel/PanelFont.h"
#include "panel/ScrollView.h"
#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WorkerThread.h"

RollOut::RollOut() {
  collapsedBitmap.LoadBitmap(155);
  expandedBitmap.LoadBitmap(159);
  CreatePanelFont(font);
}

RollOut::~RollOut() {
  RemoveAll();
  font.DeleteObject();
  collapsedBitmap.DeleteObject();
  expandedBitmap.DeleteObject();
}

// A group starts as tall as its header plus padding, and controls extend it later. For example, an
// expanded group at nextY 20 gets a rect bottom of 16 + 10 = 26, and nextY moves to 46. The title
// is cut to 99 characters, and the zeroed array keeps it terminated.
void RollOut::AddGroup(const char* title, bool expanded) {
  auto* group = new RollOutGroup;
  std::strncpy(group->title, title ? title : "", sizeof(group->title) - 1);
  group->expanded = expanded;
  group->y = nextY;
  const int padding = expanded ? expandedPadding : collapsedPadding;
  group->rect = ui::Rect(headerX, 0, headerX + headerSize.cx, headerSize.cy + padding);
  nextY = group->y + group->rect.bottom;
  groups.push_back(group);
}

// An expanded last group counts its full height. A collapsed one counts only header plus padding,
// which is the height it takes while collapsed.
int RollOut::GetTotalHeight() const {
  if (groups.empty()) return 0;
  const RollOutGroup* last = groups.back();
  return last->y + (last->expanded ? last->rect.Height() : collapsedPadding + headerSize.cy);
}

void RollOut::MoveToContentPosition(const RollOutGroup& group, const RollOutControl& entry, bool repaint) {
  const int scroll = owner ? owner->GetScrollOffsets().y : 0;
  entry.control->MoveWindow(entry.rect.Offsetted(0, group.y - scroll), repaint);
}

// The rect's top is taken below the group's current end (nextY - group top), and the rect is
// recentred in the 180-pixel column. For example, in a group at y 20 with bottom 26, a control
// rect (0,0,100,20) becomes (40,26,140,46); the group's bottom becomes 56 and nextY becomes 76.
bool RollOut::AddControl(ui::Wnd* control, ui::Rect rect) {
  if (groups.empty() || !control) return false;
  RollOutGroup* g = groups.back();
  ui::Rect r = rect.Offsetted(0, nextY - g->y);
  r.left = (width - rect.Width()) / 2;
  r.right = r.left + rect.Width();
  control->MoveWindow(r, true);
  auto* entry = new RollOutControl{control, r};
  if (g->expanded) {
    control->ModifyStyle(0, ui::WS_VISIBLE);
    MoveToContentPosition(*g, *entry, true);
  } else {
    control->ModifyStyle(ui::WS_VISIBLE, 0);
  }
  g->controls.push_back(entry);
  if (r.bottom + expandedPadding > g->rect.bottom) g->rect.bottom = r.bottom + expandedPadding;
  // A collapsed group still takes only its header's height, so nextY does not move.
  if (g->expanded) nextY = g->y + g->rect.bottom;
  if (owner) owner->SetContentHeight(GetTotalHeight());
  return true;
}

// Only expanded groups have visible controls to move. A collapsed group's controls are positioned
// when it is expanded.
void RollOut::MoveLaterGroups(size_t index, int delta, bool repaint) {
  for (size_t i = index + 1; i < groups.size(); ++i) {
    RollOutGroup* later = groups[i];
    later->y += delta;
    if (!later->expanded) continue;
    for (RollOutControl* entry : later->controls) MoveToContentPosition(*later, *entry, repaint);
  }
}

// The hit test works in content coordinates: the point plus the scroll offset, made relative to
// each group's top. The comparisons are strict, so the header's edge pixels miss. With these
// sizes, a header is hit for x 12..168 and group-relative y 1..15.
ui::Point RollOut::OnClick(unsigned flags, ui::Point point) {
  const ui::Point scroll = owner ? owner->GetScrollOffsets() : ui::Point{};
  const int x = point.x + scroll.x;
  const int y = point.y + scroll.y;
  for (size_t i = 0; i < groups.size(); ++i) {
    RollOutGroup* g = groups[i];
    const ui::Rect& r = g->rect;
    const int dy = y - g->y;
    if (!(r.left < x && x < r.right && r.top < dy && dy < r.top + headerSize.cy)) continue;
    if (g->expanded) {
      // For example, collapsing a group 56 tall gives delta (10 + 16) - 56 = -30, which pulls
      // every later group up by 30.
      const int delta = (collapsedPadding + headerSize.cy) - r.Height();
      g->expanded = false;
      // Hidden controls are not moved here; expanding moves them to the group's current position
      // first.
      for (RollOutControl* entry : g->controls) entry->control->ModifyStyle(ui::WS_VISIBLE, 0);
      MoveLaterGroups(i, delta, false);
    } else {
      g->expanded = true;
      const int delta = r.Height() - collapsedPadding - headerSize.cy;
      for (RollOutControl* entry : g->controls) {
        MoveToContentPosition(*g, *entry, true);
        entry->control->ModifyStyle(0, ui::WS_VISIBLE);
      }
      MoveLaterGroups(i, delta, true);
    }
    // Only the first group hit is toggled. The result holds that group's content top, with x
    // always -1, and {-1,-1} means no header was hit.
    if (owner) owner->SetContentHeight(GetTotalHeight());
    return {-1, g->y};
  }
  return {-1, -1};
}

// This puts every visible control at its content position minus the current scroll offset. The
// owner calls it when a content-height change moves the scroll position.
void RollOut::RepositionControls() {
  for (RollOutGroup* g : groups) {
    if (!g->expanded) continue;
    for (RollOutControl* entry : g->controls) MoveToContentPosition(*g, *entry, true);
  }
}

// A dark outline with a light one offset by a pixel gives a two-tone frame line.
void RollOut::DrawFrame(ui::DC* dc, const ui::Rect& frame) {
  dc->Draw3dRect(frame, ui::RGB(110, 110, 110), ui::RGB(110, 110, 110));
  dc->Draw3dRect(frame.Offsetted(1, 1), ui::RGB(225, 225, 225), ui::RGB(225, 225, 225));
}

ui::Rect RollOut::HeaderRect(const RollOutGroup& group) const {
  return ui::Rect(headerX, group.y, headerX + headerSize.cx, group.y + headerSize.cy);
}

// For example, a 10-character title starts 25 pixels left of the expanded bitmap's centre.
int RollOut::TitleLeft(const RollOutGroup& group) const {
  const int length = static_cast<int>(std::strlen(group.title));
  return headerX + expandedBitmap.GetSize().cx / 2 - (5 * length) / 2;
}

// Everything is drawn in content coordinates; the owner copies the scrolled part to the screen.
// The font, text colour and background mode are put back at the end.
void RollOut::Paint(ui::DC* dc) {
  ui::DC expandedDC, collapsedDC;
  expandedDC.CreateCompatibleDC(dc);
  collapsedDC.CreateCompatibleDC(dc);
  expandedDC.SelectObject(&expandedBitmap);
  collapsedDC.SelectObject(&collapsedBitmap);
  const ui::Size expandedSize = expandedBitmap.GetSize();
  const ui::Size collapsedSize = collapsedBitmap.GetSize();
  ui::Font* oldFont = dc->SelectObject(&font);
  const ui::ColorRef oldColour = dc->SetTextColor(ui::RGB(192, 192, 192));
  const int oldMode = dc->SetBkMode(ui::TRANSPARENT);
  for (const RollOutGroup* g : groups) {
    if (g->expanded) {
      // An expanded group's frame runs from the middle of its header (y + 8) down to its bottom
      // minus half the padding.
      DrawFrame(dc, ui::Rect(5, g->y + headerSize.cy / 2, width - 5, g->y + g->rect.bottom - expandedPadding / 2));
      dc->BitBlt(headerX, g->y, expandedSize.cx, expandedSize.cy, &expandedDC, 0, 0, ui::SRCCOPY);
    } else {
      // A collapsed group gets only a thin strip through its header, from y + 5 down to y + 11.
      const int top = g->y + headerSize.cy / 3;
      DrawFrame(dc, ui::Rect(5, top, width - 5, top + headerSize.cy / 3 + 1));
      dc->BitBlt(headerX, g->y, collapsedSize.cx, collapsedSize.cy, &collapsedDC, 0, 0, ui::SRCCOPY);
    }
    dc->TextOut(TitleLeft(*g), g->y + 1, g->title);
  }
  dc->SelectObject(oldFont);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}

// A row's callback runs inside its control's handler; when it empties the panel (the object
// was deselected), that control is hidden now and deleted once the handler has returned.
void RollOut::DeleteControl(ui::Wnd* control) {
  if (!owner || !owner->IsNotifying()) {
    delete control;
    return;
  }
  control->ShowWindow(ui::SW_HIDE);
  // The entry that refers to the control is deleted now. Only the posted task still holds the
  // control.
  ui::UiThread::Post([control] { delete control; });
}

void RollOut::RemoveAll() {
  for (RollOutGroup* g : groups) {
    for (RollOutControl* entry : g->controls) {
      DeleteControl(entry->control);
      delete entry;
    }
    g->controls.clear();
    delete g;
  }
  groups.clear();
  // nextY is reset to its starting value, so the next group starts where the first one did.
  nextY = 20;
}
