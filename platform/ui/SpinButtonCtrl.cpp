/*
 * Implements the up-down control's behaviour. A press on the top or bottom half of the client area
 * makes one Step: it asks the parent through UDN_DELTAPOS, then moves pos_ inside the range. While
 * the button is held, a timer made in OnWidgetCreated repeats the step, first after 400 ms and
 * then every 80 ms, with the increment taken from the acceleration table. pressed_ records which
 * arrow is held and drives both repeating and painting; only LetGo clears it.
 */
#include "platform/ui/SpinButtonCtrl.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>
#include <algorithm>

#include "platform/sys/MessageBox.h"
#include "platform/ui/DC.h"

namespace ui {

SpinButtonCtrl::SpinButtonCtrl() = default;
SpinButtonCtrl::~SpinButtonCtrl() = default;

void SpinButtonCtrl::OnWidgetCreated() {
  // The timer is a child of the widget and goes with it; until it exists, a press makes one step
  // and never repeats.
  timer_ = new QTimer(widget());
  QObject::connect(timer_, &QTimer::timeout, [this] { Repeat(); });
}

void SpinButtonCtrl::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  // The range may be given in either order (the default is 100 down to 0), so the clamp uses the
  // smaller and the larger bound.
  pos_ = std::clamp(pos_, std::min(lower, upper), std::max(lower, upper));
}

void SpinButtonCtrl::GetRange(int& lower, int& upper) const {
  lower = lower_;
  upper = upper_;
}

void SpinButtonCtrl::SetPos(int pos) {
  pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
}

void SpinButtonCtrl::SetAccel(const std::vector<Accel>& accels) {
  // An empty table is ignored, and the previous table stays in force.
  if (!accels.empty()) accels_ = accels;
}

unsigned SpinButtonCtrl::IncrementAfter(double seconds) const {
  unsigned increment = 1;
  // The last entry whose time has passed wins, so entries must be in rising order of seconds; with
  // the default table, 3 seconds held gives an increment of 5.
  for (const Accel& a : accels_)
    if (seconds >= a.seconds) increment = a.increment;
  return increment;
}

void SpinButtonCtrl::Step(bool up, double heldSeconds) {
  const int increment = static_cast<int>(IncrementAfter(heldSeconds));
  const bool rising = upper_ >= lower_;
  NotifyUpDown notify;
  notify.hdr = {this, GetDlgCtrlID(), UDN_DELTAPOS};
  notify.iPos = pos_;
  // The sign follows the direction of the range: with lower 100 and upper 0, rising is false, so
  // the up arrow gives -1.
  notify.iDelta = (up == rising) ? increment : -increment;
  intptr_t cancelled = 0;
  if (GetParent()) cancelled = GetParent()->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<intptr_t>(&notify));
  // The parent may rewrite iDelta or set the position while it handles the message; the step
  // applies the final delta to the current pos_, clamped.
  if (cancelled == 0) SetPos(pos_ + notify.iDelta);
  Invalidate(false);
}

void SpinButtonCtrl::OnLButtonDown(unsigned flags, Point point) {
  if (!IsWindowEnabled()) return;
  // The top half is the up arrow: with a height of 20, y 9 presses up and y 10 presses down.
  pressed_ = point.y < GetClientRect().Height() / 2 ? 1 : -1;
  pressTime_ = std::chrono::steady_clock::now();
  HeldStep(0.0);
  // If the first step already let go (because it raised a message box), no repeat starts.
  if (pressed_ != 0 && timer_) timer_->start(400);
}

void SpinButtonCtrl::OnLButtonUp(unsigned flags, Point point) { LetGo(); }

void SpinButtonCtrl::LetGo() {
  pressed_ = 0;
  if (timer_) timer_->stop();
  Invalidate(false);
}

// A step that raised a message box lets the arrow go: the box took the button's release, and
// every repeat would read the same refused value and raise the box again.
void SpinButtonCtrl::HeldStep(double heldSeconds) {
  const unsigned boxes = sys::MessageBoxesRaised();
  Step(pressed_ > 0, heldSeconds);
  // A changed count means this step raised at least one box.
  if (sys::MessageBoxesRaised() != boxes) LetGo();
}

// The arrow repeats only while its button is really held over a live arrow: a release that
// went to another window never reaches it.
void SpinButtonCtrl::Repeat() {
  if (pressed_ == 0) return;
  // This asks for the live mouse buttons rather than waiting for a release event.
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) || !IsWindowEnabled() || !IsWindowVisible()) {
    LetGo();
    return;
  }
  HeldStep(std::chrono::duration<double>(std::chrono::steady_clock::now() - pressTime_).count());
  // Later repeats come every 80 ms, unless this step let go.
  if (pressed_ != 0) timer_->start(80);
}

void SpinButtonCtrl::OnPaint() {
  PaintDC dc(this);
  const Rect client = GetClientRect();
  const int half = client.Height() / 2;
  const Rect halves[2] = {{0, 0, client.right, half}, {0, half, client.right, client.bottom}};
  for (int i = 0; i < 2; ++i) {
    const Rect& r = halves[i];
    // Index 0 is the top half, which is drawn pressed while the up arrow (+1) is held.
    const bool down = pressed_ == (i == 0 ? 1 : -1);
    dc.FillSolidRect(r, RGB(212, 208, 200));
    dc.Draw3dRect(r, down ? RGB(128, 128, 128) : RGB(255, 255, 255), down ? RGB(255, 255, 255) : RGB(64, 64, 64));
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const ColorRef arrow = IsWindowEnabled() ? RGB(0, 0, 0) : RGB(160, 160, 160);
    for (int row = 0; row < 3; ++row) {
      // Three rows of 1, 3 and 5 pixels: the top arrow runs from cy - 1 downwards so its point is
      // at the top, and the bottom arrow mirrors it.
      const int y = i == 0 ? cy - 1 + row : cy + 1 - row;
      dc.FillSolidRect(cx - row, y, 2 * row + 1, 1, arrow);
    }
  }
}

}  // namespace ui
