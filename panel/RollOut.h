#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"
#include "platform/ui/Rect.h"

namespace ui {
class DC;
class Wnd;
}  // namespace ui
class ScrollView;

// One placed control of a group: the control (owned) and its rectangle relative to the group's
// top.
struct RollOutControl {
  ui::Wnd* control = nullptr;
  ui::Rect rect;
};

// One titled group of the panel.
struct RollOutGroup {
  std::vector<RollOutControl*> controls;  // owned
  bool expanded = true;
  ui::Rect rect;  // relative to the group's top; bottom = the group's height
  int32_t y = 0;  // the group's top in content coordinates
  char title[100] = {};
};

// The layout of the property panel: titled groups, one below the other, each holding controls
// centred in a 180-pixel column. A click on a group's header collapses or expands it and moves
// the groups below. Content coordinates start at the top of the panel's content; a control's
// window stands at its content position minus the panel's scroll position.
class RollOut {
 public:
  RollOut();
  virtual ~RollOut();
  RollOut(const RollOut&) = delete;
  RollOut& operator=(const RollOut&) = delete;

  void SetOwner(ScrollView* panel) { owner = panel; }
  void AddGroup(const char* title, bool expanded);
  // Places the control in the last group and takes it over; false (the control stays the
  // caller's) when there is no group yet.
  bool AddControl(ui::Wnd* control, ui::Rect rect);
  int GetTotalHeight() const;
  ui::Point OnClick(unsigned flags, ui::Point point);
  void Paint(ui::DC* dc);
  void RepositionControls();
  void RemoveAll();

  const std::vector<RollOutGroup*>& GetGroups() const { return groups; }
  // A group's header strip in content coordinates, and where its title starts: centred in
  // the strip at an assumed 5 pixels per character.
  ui::Rect HeaderRect(const RollOutGroup& group) const;
  int TitleLeft(const RollOutGroup& group) const;
  const ui::Font& GetTitleFont() const { return font; }

 private:
  void MoveToContentPosition(const RollOutGroup& group, const RollOutControl& entry, bool repaint);
  void MoveLaterGroups(size_t index, int delta, bool repaint);
  static void DrawFrame(ui::DC* dc, const ui::Rect& frame);
  void DeleteControl(ui::Wnd* control);

  ui::Size headerSize{158, 16};
  int32_t nextY = 20;
  int32_t headerX = 11;
  int32_t expandedPadding = 10;
  int32_t collapsedPadding = 10;
  int32_t width = 180;
  std::vector<RollOutGroup*> groups;  // owned
  ui::Bitmap collapsedBitmap;
  ui::Bitmap expandedBitmap;
  ui::Font font;
  ScrollView* owner = nullptr;
};
