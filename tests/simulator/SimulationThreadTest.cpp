#include "simulator/SimulationThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/ui/Application.h"
#include "simulator/SimInterface.h"
#include "simulator/SimulationTarget.h"
#include "tests/simulator/RobotWorld.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

// A counter in microseconds that only moves when a step or a sleep moves it.
class TestClock : public sys::ClockSource {
 public:
  TestClock() { previous_ = sys::SetClockSource(this); }
  ~TestClock() override { sys::SetClockSource(previous_); }
  int64_t Counter() override { return now; }
  int64_t Frequency() override { return 1000000; }
  void Advance(double seconds) { now += static_cast<int64_t>(std::llround(seconds * 1e6)); }

  int64_t now = 1000000;

 private:
  sys::ClockSource* previous_;
};

// Steps that take a fixed time on the test clock (one of them may stall), recording the time
// steps and the published statistics; stops after a number of windows.
class ClockedTarget : public SimulationTarget {
 public:
  ClockedTarget(TestClock& clock, double stepSeconds, int windows) : clock_(clock), step_(stepSeconds), windows_(windows) {}
  void Step(float seconds) override {
    timeSteps.push_back(seconds);
    clock_.Advance(timeSteps.size() == stallAt ? stallSeconds : step_);
  }
  void Publish(int steps, float utilisation) override {
    published.push_back({steps, utilisation, timeSteps.size()});
    if (static_cast<int>(published.size()) > windows_) stop = true;
  }
  void RunLoop() {
    SimThreadParams params;
    SimulationThread::Run(params, *this, stop, [&](unsigned ms) {
      sleeps.push_back(ms);
      clock_.Advance(ms / 1000.0);
    });
  }

  struct Window {
    int steps;
    float utilisation;
    size_t stepsBefore;
  };
  std::vector<float> timeSteps;
  std::vector<unsigned> sleeps;
  std::vector<Window> published;
  std::atomic<bool> stop{false};
  size_t stallAt = 0;
  double stallSeconds = 0;

 private:
  TestClock& clock_;
  double step_;
  int windows_;
};

}  // namespace

TEST(SimulationLoop, FastStepsFillTheWindowAndSleepTheRest) {
  TestClock clock;
  ClockedTarget target(clock, 0.005, 3);
  target.RunLoop();
  ASSERT_EQ(4u, target.published.size());
  // The first window after a start publishes nothing taken.
  EXPECT_EQ(0, target.published[0].steps);
  EXPECT_EQ(0, target.published[0].utilisation);
  for (int w = 1; w <= 3; ++w) {
    EXPECT_EQ(40, target.published[w].steps) << w;
    EXPECT_NEAR(0.02, target.published[w].utilisation, 0.002) << w;
  }
  EXPECT_GE(target.sleeps[0], 19u);
  // From the third step of a window on, a time step spans two periods less one step.
  const size_t first = target.published[2].stepsBefore;
  for (size_t k = first + 2; k < first + 40; ++k) EXPECT_NEAR(0.045, target.timeSteps[k], 0.003) << k;
}

TEST(SimulationLoop, SlowStepsEndTheWindowEarly) {
  TestClock clock;
  ClockedTarget target(clock, 0.050, 2);
  target.RunLoop();
  ASSERT_EQ(3u, target.published.size());
  EXPECT_EQ(19, target.published[1].steps);
  EXPECT_EQ(19, target.published[2].steps);
  for (unsigned ms : target.sleeps) EXPECT_EQ(3u, ms);
}

TEST(SimulationLoop, AStallIsTakenAsItComes) {
  TestClock clock;
  ClockedTarget target(clock, 0.005, 3);
  target.stallAt = 50;
  target.stallSeconds = 3;
  target.RunLoop();
  for (float dt : target.timeSteps) {
    EXPECT_TRUE(std::isfinite(dt));
    EXPECT_GE(dt, 0);
  }
  // The window with the stall ends right after it, and the next one measures from its own
  // start: the stalled time is not made up.
  EXPECT_EQ(10, target.published[2].steps);
  EXPECT_EQ(0, target.timeSteps[50]);
  EXPECT_NEAR(0.005 + target.sleeps[50] / 1000.0, target.timeSteps[51], 1e-6);
}

namespace {

// A step that blocks for a while on the real clock and counts how many steps run at once.
class BlockingTarget : public SimulationTarget {
 public:
  explicit BlockingTarget(std::chrono::milliseconds block) : block_(block) {}
  void Step(float) override {
    const int inside = ++inside_;
    int seen = mostAtOnce.load();
    while (inside > seen && !mostAtOnce.compare_exchange_weak(seen, inside)) {
    }
    std::this_thread::sleep_for(block_);
    ++steps;
    --inside_;
  }
  void Publish(int, float) override { ++windows; }
  bool Inside() const { return inside_ > 0; }

  std::atomic<int> steps{0};
  std::atomic<int> windows{0};
  std::atomic<int> mostAtOnce{0};

 private:
  std::chrono::milliseconds block_;
  std::atomic<int> inside_{0};
};

void WaitFor(const std::atomic<int>& value, int atLeast) {
  for (int i = 0; i < 500 && value < atLeast; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

// Stopping waits for the step under way, so nothing of the loop outlives a stop, and
// starting again right away never makes a second loop.
TEST(SimulationThread, StopWaitsForTheStepAndRestartMakesOneLoop) {
  ui::Application::EnsureQt();
  BlockingTarget target(std::chrono::milliseconds(300));
  SimulationThread thread(target);
  EXPECT_FALSE(thread.IsRunning());
  for (int round = 0; round < 3; ++round) {
    thread.ToggleSimulation();
    EXPECT_TRUE(thread.IsRunning());
    WaitFor(target.windows, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    thread.ToggleSimulation();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(target.Inside());
    const int steps = target.steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(steps, target.steps);
    EXPECT_EQ(0, thread.Params().stepsDone);
  }
  EXPECT_EQ(1, target.mostAtOnce);
}

TEST(SimulationThread, PauseAndResumeOnlyChangeWhatNeedsChanging) {
  ui::Application::EnsureQt();
  BlockingTarget target(std::chrono::milliseconds(1));
  SimulationThread thread(target);
  thread.PauseSimulation();
  EXPECT_FALSE(thread.IsRunning());
  thread.ResumeSimulation();
  thread.ResumeSimulation();
  EXPECT_TRUE(thread.IsRunning());
  WaitFor(target.steps, 2);
  thread.PauseSimulation();
  EXPECT_FALSE(thread.IsRunning());
  thread.ResumeSimulation();
  EXPECT_TRUE(thread.IsRunning());
  // The destructor stops the loop.
}

TEST(SimulationThread, BoxesRaisedOnTheThreadReachTheUiThreadOnce) {
  ui::Application::EnsureQt();
  testing_support::MessageBoxRecorder boxes;
  struct Failing : SimulationTarget {
    void Step(float) override {
      sys::MessageBox("Failed Vertex Buffer");
      ++steps;
    }
    void Publish(int, float) override {}
    std::atomic<int> steps{0};
  } target;
  {
    SimulationThread thread(target, [](unsigned) {});
    thread.ToggleSimulation();
    WaitFor(target.steps, 5);
    thread.ToggleSimulation();
    EXPECT_TRUE(boxes.texts().empty());
    sys::MessageBox("on the user-interface thread");
    EXPECT_EQ(1u, boxes.texts().size());
  }
  ui::Application::ProcessEvents();
  EXPECT_EQ((std::vector<std::string>{"on the user-interface thread", "Failed Vertex Buffer"}), boxes.texts());
}

namespace {

// The world stepped by the thread, one step held up for 300 ms, counting the steps that run
// at once.
class SlowWorld : public SimulationTarget {
 public:
  explicit SlowWorld(SimInterface& world) : world_(world) {}
  void Step(float seconds) override {
    const int inside = ++inside_;
    if (inside > mostAtOnce) mostAtOnce = inside;
    world_.Step(seconds);
    if (++steps == 3) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    --inside_;
  }
  void Publish(int stepsTaken, float utilisation) override { world_.Publish(stepsTaken, utilisation); }

  std::atomic<int> steps{0};
  std::atomic<int> mostAtOnce{0};

 private:
  SimInterface& world_;
  std::atomic<int> inside_{0};
};

}  // namespace

// While the thread steps the robot, the user-interface thread renders, drives the robot and
// reads the statistics, and stops and restarts the thread, once in the middle of the slow
// step: there is only ever one loop, and nothing races.
TEST(SimulationThreadWorld, UserInterfaceWorkMeanwhile) {
  ui::Application::EnsureQt();
  RobotWorld world;
  world.Load(RobotWorld::Floor(), {0, 0, 0}, {{0, 0, 0}, {0, 0, 100}, {50, 0, 100}});
  ASSERT_TRUE(world.robot().IsLoaded());
  const float heading = world.robot().GetRotation().y;
  SlowWorld target(world.world);
  SimulationThread thread(target);
  for (int round = 0; round < 3; ++round) {
    thread.ToggleSimulation();
    for (int i = 0; i < 20; ++i) {
      world.world.RenderAll();
      EXPECT_EQ(0, world.world.OnDriveKey(i % 2 ? Robot::kUp : Robot::kLeft));
      EXPECT_GE(world.world.GetSimsPerSecond(), 0);
      EXPECT_GE(world.world.GetUtilisation(), -1.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    thread.ToggleSimulation();
    const float stopped = world.robot().GetRotation().y;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(stopped, world.robot().GetRotation().y);
  }
  EXPECT_GT(target.steps, 3);
  EXPECT_EQ(1, target.mostAtOnce);
  // Turning toward the route, which lies behind it.
  EXPECT_NE(heading, world.robot().GetRotation().y);
}
