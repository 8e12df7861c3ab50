#pragma once
#include <chrono>
#include <vector>

#include "platform/ui/Wnd.h"

class QTimer;

namespace ui {

// An up-down control without a buddy: two arrows. Before every step, also at the ends of the
// range, it sends UDN_DELTAPOS (WM_NOTIFY with the position and the step) to its parent; a
// non-zero answer cancels the step, otherwise the position moves by the step from wherever the
// parent left it, kept inside the range. The default range is lower 100, upper 0, so the up
// arrow steps by -1. Holding an arrow repeats, faster after the acceleration times, for as long
// as the button is held over the enabled arrow and no step raised a message box.
class SpinButtonCtrl : public Wnd {
 public:
  struct Accel {
    unsigned seconds;
    unsigned increment;
  };

  SpinButtonCtrl();
  ~SpinButtonCtrl() override;

  void SetRange(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  void SetPos(int pos);
  int GetPos() const { return pos_; }
  void SetAccel(const std::vector<Accel>& accels);

  // One step as a click on an arrow makes it, held for the given time.
  void Step(bool up, double heldSeconds = 0.0);

  void OnPaint() override;
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnLButtonUp(unsigned flags, Point point) override;

 protected:
  void OnWidgetCreated() override;

 private:
  unsigned IncrementAfter(double seconds) const;
  void HeldStep(double heldSeconds);
  void Repeat();
  void LetGo();

  int lower_ = 100;
  int upper_ = 0;
  int pos_ = 0;
  std::vector<Accel> accels_{{0, 1}, {2, 5}, {5, 20}};
  QTimer* timer_ = nullptr;
  int pressed_ = 0;  // +1 up arrow held, -1 down arrow held
  std::chrono::steady_clock::time_point pressTime_;
};

}  // namespace ui
