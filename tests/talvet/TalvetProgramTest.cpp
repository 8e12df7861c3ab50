#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <QtCore/Qt>

#include "simulator/Robot.h"
#include "tests/talvet/TalvetFixture.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// How far along the closed route the follower's foot point lies: the lengths of the legs
// before its current one plus its signed distance along that leg (a robot that comes onto
// the route from behind the leg's start has its foot behind it).
float RouteProgress(Robot& robot) {
  Route& route = robot.GetRoute();
  const int count = route.GetCount();
  const int current = route.GetFollower().GetCurrent();
  auto leg = [&](int i, float* dx, float* dz) {
    const float* a = route.GetWaypoint(i).position;
    const float* b = route.GetWaypoint(i + 1 == count ? 0 : i + 1).position;
    *dx = b[0] - a[0];
    *dz = b[2] - a[2];
    return std::hypot(*dx, *dz);
  };
  float along = 0, dx = 0, dz = 0;
  for (int i = 0; i < current; ++i) along += leg(i, &dx, &dz);
  const float length = leg(current, &dx, &dz);
  const float* start = route.GetWaypoint(current).position;
  const Point2F foot = route.GetFollower().GetFoot();
  return along + ((foot.x - start[0]) * dx + (foot.y - start[2]) * dz) / length;
}

// The sanitizer builds run unoptimised and several times slower: there the thread still steps
// and the robot still advances, at a lower rate.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr float kAdvance = 1;
constexpr int kStepsPerSecond = 1;
#else
constexpr float kAdvance = 10;
constexpr int kStepsPerSecond = 36;
#endif

}  // namespace

using TalvetProgramTest = TalvetFixture;

// Import Map from the menu, S, and two and a half seconds of simulation: the robot drives
// along the route, the thread keeps its 40 steps a second and the robot camera shows a
// filtered picture. Restoring and maximising keep one loop; closing the frame ends it.
TEST_F(TalvetProgramTest, ImportsTheSampleAndDrivesTheRobotAlongTheRoute) {
  ASSERT_NE(nullptr, frame);
  ASSERT_NE(nullptr, world().GetDevice()) << "no device";
  ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
  ASSERT_TRUE(world().GetRobot().IsLoaded());
  ASSERT_GE(world().GetRobot().GetRoute().GetCount(), 2);
  float before = 0;
  {
    auto lock = world().LockWorld();
    before = RouteProgress(world().GetRobot());
  }
  Press(Qt::Key_S);
  ASSERT_TRUE(view().IsSimulating());
  Pump(2500);
  {
    auto lock = world().LockWorld();
    EXPECT_GE(RouteProgress(world().GetRobot()) - before, kAdvance);
  }
  EXPECT_GE(world().GetSimsPerSecond(), kStepsPerSecond);

  uint32_t width = 0, height = 0;
  const std::vector<uint32_t> picture = View(0)->GetPresentedImage(width, height);
  ASSERT_FALSE(picture.empty());
  int black = 0, bright = 0;
  for (uint32_t pixel : picture) {
    const uint32_t grey = pixel & 0xFF;
    black += grey == 0;
    bright += grey >= 128;
  }
  EXPECT_GT(black, 0);
  EXPECT_GT(bright, 0);
  EXPECT_TRUE(boxes->texts().empty());

  Press(Qt::Key_M);
  Press(Qt::Key_N);
  EXPECT_TRUE(view().IsSimulating());
  Pump(200);
  frame->SendMessage(ui::WM_CLOSE);
  EXPECT_FALSE(view().IsSimulating());
}

// At rest (nothing loaded, the simulation stopped) the program draws no frames and the client
// window is not painted again and again: a frame follows a change, never a present.
TEST_F(TalvetProgramTest, AtRestTheWindowIsNotPaintedAgain) {
  ASSERT_NE(nullptr, View(0));
  Pump(300);
  ui_test::PaintCounter paints(&view());
  const uint64_t presents = View(0)->PresentCount();
  Pump(2000);
  EXPECT_LE(paints.count(), 3);
  EXPECT_LE(View(0)->PresentCount() - presents, 3u);
}
