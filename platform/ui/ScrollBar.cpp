/*
 * Wraps a QScrollBar as a scroll-bar control that never moves itself. The range, page and position
 * live in info_ and are pushed to the Qt bar by Apply. Each user action becomes an SB_ code sent
 * to the parent's OnVScroll or OnHScroll, and the parent sets the new position through
 * SetScrollPos or SetScrollInfo. bar_ is cleared when the Qt widget is destroyed, so every use
 * checks it. applying_ keeps changes made by Apply from being reported as user actions.
 */
#include "platform/ui/ScrollBar.h"

#include <QtWidgets/QScrollBar>
#include <algorithm>

#include "platform/ui/WidgetBridge.h"

namespace ui {

ScrollBar::ScrollBar() = default;
ScrollBar::~ScrollBar() = default;

QWidget* ScrollBar::CreateWidget(QWidget* parent) {
  // The orientation is fixed from the style when the widget is made.
  bar_ = new Hosted<QScrollBar>((GetStyle() & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
  bar_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(bar_, &QObject::destroyed, [this] { bar_ = nullptr; });
  QObject::connect(bar_, &QAbstractSlider::actionTriggered, [this](int action) { OnAction(action); });
  // Releasing a dragged thumb sends the final position as SB_THUMBPOSITION, then SB_ENDSCROLL.
  QObject::connect(bar_, &QAbstractSlider::sliderReleased, [this] {
    Scroll(SB_THUMBPOSITION, bar_->sliderPosition());
    Scroll(SB_ENDSCROLL);
  });
  Apply();
  return bar_;
}

void ScrollBar::SetScrollInfo(const ScrollInfo& info, bool redraw) {
  if (info.mask & SIF_RANGE) {
    info_.min = info.min;
    info_.max = info.max;
  }
  if (info.mask & SIF_PAGE) info_.page = info.page;
  if (info.mask & SIF_POS) info_.pos = info.pos;
  // The mask is kept, so Apply sees whether the last call asked for SIF_DISABLENOSCROLL.
  info_.mask = info.mask;
  // The last reachable position is max - (page - 1), never below min: min 0, max 99, page 10 gives
  // 90. A page of 0 counts as 1.
  const int last = std::max(info_.min, info_.max - std::max(static_cast<int>(info_.page) - 1, 0));
  info_.pos = std::clamp(info_.pos, info_.min, last);
  Apply();
}

ScrollInfo ScrollBar::GetScrollInfo() const {
  ScrollInfo info = info_;
  info.mask = SIF_ALL;
  // While the thumb is dragged, the slider can be ahead of info_.pos; its position is reported as
  // the track position.
  info.trackPos = bar_ ? bar_->sliderPosition() : info_.pos;
  return info;
}

int ScrollBar::SetScrollPos(int pos, bool redraw) {
  const int old = info_.pos;
  ScrollInfo info;
  info.mask = SIF_POS;
  info.pos = pos;
  // Going through SetScrollInfo clamps the new position the same way.
  SetScrollInfo(info, redraw);
  return old;
}

// The bar is disabled when it cannot scroll and SIF_DISABLENOSCROLL asked for that.
void ScrollBar::Apply() {
  if (!bar_) return;
  applying_ = true;
  const int page = static_cast<int>(info_.page);
  const int last = std::max(info_.min, info_.max - std::max(page - 1, 0));
  bar_->setRange(info_.min, last);
  // Qt needs a page step of at least 1.
  bar_->setPageStep(std::max(page, 1));
  bar_->setSingleStep(1);
  bar_->setValue(info_.pos);
  const bool cannotScroll = last <= info_.min;
  // Without the flag, a bar that cannot scroll keeps whatever enabled state it had; a bar that can
  // scroll follows WS_DISABLED.
  if (info_.mask & SIF_DISABLENOSCROLL) bar_->setEnabled(!cannotScroll);
  else if (!cannotScroll) bar_->setEnabled(!(GetStyle() & WS_DISABLED));
  applying_ = false;
}

void ScrollBar::OnAction(int action) {
  if (applying_) return;
  if (action == QAbstractSlider::SliderMove) {
    // Dragging reports the live slider position as SB_THUMBTRACK and leaves the thumb where the
    // user holds it.
    Scroll(SB_THUMBTRACK, bar_->sliderPosition());
    return;
  }
  // The bar stays where it was; the parent's handler decides the new position.
  bar_->setSliderPosition(info_.pos);
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: Scroll(SB_LINEUP); break;
    case QAbstractSlider::SliderSingleStepAdd: Scroll(SB_LINEDOWN); break;
    case QAbstractSlider::SliderPageStepSub: Scroll(SB_PAGEUP); break;
    case QAbstractSlider::SliderPageStepAdd: Scroll(SB_PAGEDOWN); break;
    case QAbstractSlider::SliderToMinimum: Scroll(SB_TOP); break;
    case QAbstractSlider::SliderToMaximum: Scroll(SB_BOTTOM); break;
    // Any other action sends nothing, not even SB_ENDSCROLL.
    default: return;
  }
  Scroll(SB_ENDSCROLL);
  // The parent's handler may have destroyed the widget, hence the check. The thumb is moved to
  // whatever position the handler set.
  if (bar_) bar_->setSliderPosition(info_.pos);
}

void ScrollBar::Scroll(unsigned code, int pos) {
  Wnd* parent = GetParent();
  if (!parent) return;
  // The style alone decides whether the parent gets the vertical or the horizontal handler.
  if (GetStyle() & SBS_VERT)
    parent->OnVScroll(code, pos, this);
  else
    parent->OnHScroll(code, pos, this);
}

}  // namespace ui
