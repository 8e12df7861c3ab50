/*
 * Tests the profiler against a fake clock that each fixture installs for one test and removes
 * afterwards. Start and Stop stamp a named entry with the clock's counter, and Seconds reads the
 * stop stamp minus the start stamp over the frequency. Seconds gives zero for a name that was
 * never started, never stopped or spelled with other case. The table takes at most kMaxEntries
 * names.
 */
#include "geometry/Profiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sys/Clock.h"

namespace {

// A clock at 1,000 ticks per second that moves only when told.
class FakeClock : public sys::ClockSource {
 public:
  // The constructor swaps itself in and the destructor puts the previous source back. The clock is
  // declared before the profiler, so it is built first.
  FakeClock() : previous_(sys::SetClockSource(this)) {}
  ~FakeClock() override { sys::SetClockSource(previous_); }
  int64_t Counter() override { return now; }
  int64_t Frequency() override { return 1000; }

  int64_t now = 5000;

 private:
  sys::ClockSource* previous_;
};

class ProfilerTest : public testing::Test {
 protected:
  FakeClock clock;
  std::unique_ptr<Profiler> profiler = std::make_unique<Profiler>();
};

TEST_F(ProfilerTest, SecondsBetweenStartAndStop) {
  profiler->Start("Profile1");
  clock.now += 250;
  profiler->Stop("Profile1");
  EXPECT_DOUBLE_EQ(0.25, profiler->Seconds("Profile1"));
  EXPECT_EQ(0, profiler->Seconds("profile1"));  // names are case-sensitive
  EXPECT_EQ(0, profiler->Seconds("Never"));
}

TEST_F(ProfilerTest, StartedButNotStoppedReadsZero) {
  profiler->Start("Pick1");
  clock.now += 40;
  EXPECT_EQ(0, profiler->Seconds("Pick1"));
}

TEST_F(ProfilerTest, StartAndStopAreStampedIndependently) {
  profiler->Start("Pick1");
  clock.now += 100;
  profiler->Stop("Pick1");
  clock.now += 300;
  profiler->Start("Pick1");
  // Stop was stamped at 5100 and the restart at 5400, so (5100 - 5400) / 1000 = -0.3.
  EXPECT_DOUBLE_EQ(-0.3, profiler->Seconds("Pick1"));
  clock.now += 20;
  profiler->Stop("Pick1");
  EXPECT_DOUBLE_EQ(0.02, profiler->Seconds("Pick1"));
  EXPECT_EQ(1, profiler->Count());
}

TEST_F(ProfilerTest, StopOfAnUnknownNameDoesNothing) {
  profiler->Stop("Nobody");
  EXPECT_EQ(0, profiler->Count());
  EXPECT_EQ(0, profiler->Seconds("Nobody"));
}

TEST_F(ProfilerTest, TheTableHoldsOneThousandNames) {
  for (int i = 0; i < Profiler::kMaxEntries; ++i) profiler->Start("n" + std::to_string(i));
  EXPECT_EQ(1000, profiler->Count());
  // With all 1000 slots filled, this name gets no entry, so Stop and Seconds find nothing for it.
  profiler->Start("one too many");
  clock.now += 10;
  profiler->Stop("one too many");
  profiler->Stop("n999");
  EXPECT_EQ(1000, profiler->Count());
  EXPECT_EQ(0, profiler->Seconds("one too many"));
  EXPECT_DOUBLE_EQ(0.01, profiler->Seconds("n999"));
}

}  // namespace
