#pragma once
#include "platform/ui/Wnd.h"

class QScrollBar;

namespace ui {

// What SetScrollInfo sets: the members named by mask.
struct ScrollInfo {
  unsigned mask = 0;
  int min = 0;
  int max = 0;
  unsigned page = 0;
  int pos = 0;
  int trackPos = 0;
};

// A scroll bar control (SBS_VERT or SBS_HORZ). It does not move by itself: each user action is
// sent to the parent as WM_VSCROLL or WM_HSCROLL with its SB_ code, and the parent sets the
// position. The range is min .. max with a page; the last position is max - page + 1.
class ScrollBar : public Wnd {
 public:
  ScrollBar();
  ~ScrollBar() override;

  void SetScrollInfo(const ScrollInfo& info, bool redraw = true);
  ScrollInfo GetScrollInfo() const;
  int GetScrollPos() const { return info_.pos; }
  int SetScrollPos(int pos, bool redraw = true);
  // Sends the code to the parent as the user's action would (thumb codes carry pos).
  void Scroll(unsigned code, int pos = 0);

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  bool IsNativeControl() const override { return true; }

 private:
  void Apply();
  void OnAction(int action);

  QScrollBar* bar_ = nullptr;
  ScrollInfo info_{0, 0, 100, 0, 0, 0};
  bool applying_ = false;
};

}  // namespace ui
