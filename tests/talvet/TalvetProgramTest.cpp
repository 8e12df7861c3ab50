#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QtCore/Qt>

#include "geometry/TextureManager.h"
#include "platform/sys/Paths.h"
#include "simulator/Robot.h"
#include "tests/support/TestDrives.h"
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

// Answers each box as a real modal box does: before the user answers, the box's loop paints
// the window, all of it. A box shown inside a lock that painting needs is never answered.
class PaintingMessageBoxes : public testing_support::MessageBoxRecorder {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override {
    if (ui::Wnd* main = theApp.GetMainWnd()) main->widget()->repaint();
    ui::Application::ProcessEvents();
    return MessageBoxRecorder::Show(text, caption, flags);
  }
};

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

// Import Map over a cut map, a robot description of random bytes and a cut light-map file, in
// turn: each time the loader's message is shown, once the world lock is released, captioned
// with the program's title, and the program goes on; then the good sample imports and S
// drives the robot.
TEST_F(TalvetProgramTest, DamagedFilesAreReportedAndTheGoodSampleImportsAfter) {
  ASSERT_NE(nullptr, world().GetDevice()) << "no device";
  boxes.reset();
  PaintingMessageBoxes shown;
  std::mt19937 random(27);
  const auto half = [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); };
  const auto noise = [&random](const std::string& bytes) {
    std::string noisy(bytes.size(), '\0');
    for (char& c : noisy) c = static_cast<char>(random() & 0xFF);
    return noisy;
  };
  struct Case {
    const char* path;
    std::function<std::string(const std::string&)> damage;
    std::string opening, ending;
  };
  const Case cases[] = {
      {BSPMap::kPath, half, std::string("The compiled map ") + BSPMap::kPath + " is damaged (",
       "); no map was loaded."},
      {Robot::kPath, noise, Robot::kDamaged, ""},
      {TextureManager::kLightmapFile, half, "Can't load light map textures", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string good = testing_support::ReadBytes(c.path);
    testing_support::WriteBytes(c.path, c.damage(good));
    ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
    Pump(50);
    ASSERT_EQ(shown.boxes().size(), 1u) << ::testing::PrintToString(shown.texts());
    const std::string& text = shown.boxes().back().text;
    EXPECT_TRUE(text.starts_with(c.opening)) << text;
    EXPECT_TRUE(text.ends_with(c.ending)) << text;
    for (const auto& box : shown.boxes()) EXPECT_EQ(box.caption, "Talvet") << box.text;
    testing_support::WriteBytes(c.path, good);
    shown.clear();
  }

  ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
  EXPECT_TRUE(shown.texts().empty());
  ASSERT_TRUE(world().GetRobot().IsLoaded());
  EXPECT_FALSE(world().GetMap().Faces().empty());
  Press(Qt::Key_S);
  ASSERT_TRUE(view().IsSimulating());
  Pump(1500);
  EXPECT_GE(world().GetSimsPerSecond(), kStepsPerSecond);
  Press(Qt::Key_S);
  EXPECT_FALSE(view().IsSimulating());
}

// A file that Import Map needs and cannot open is named in one message, and the program goes
// on: the other file still loads.
TEST_F(TalvetProgramTest, MissingFilesAreNamed) {
  struct Case {
    const char* path;
    std::string message;
  };
  const Case cases[] = {
      {BSPMap::kPath, std::string("The compiled map ") + BSPMap::kPath + " could not be opened; no map was loaded."},
      {Robot::kPath, Robot::kMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string good = testing_support::ReadBytes(c.path);
    std::filesystem::remove(sys::HostPath(c.path));
    ASSERT_TRUE(frame->ChooseMenuItem(CSimChildView::kImportMap));
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(boxes->boxes().front().caption, "Talvet");
    EXPECT_EQ(world().GetRobot().IsLoaded(), c.path != Robot::kPath);
    testing_support::WriteBytes(c.path, good);
    boxes->clear();
  }
}
