/*
 * Tests the profiler's table of named entries. The table is a tree linked by parent, first-child
 * and next-sibling indices and starts with seven entries. The tests also cover digit navigation of
 * a cursor over that tree and the timing of Start and Stop pairs against a replaceable clock. They
 * end with a table filled to its limit.
 */
#include "simulator/SimProfiler.h"

#include <gtest/gtest.h>

#include "platform/sys/Clock.h"

namespace {

// Ticks a million times a second, so 1000 counts are 0.001 seconds, and it moves only when a test
// advances now.
class ManualClock : public sys::ClockSource {
 public:
  int64_t Counter() override { return now; }
  int64_t Frequency() override { return 1000000; }
  int64_t now = 0;
};

}  // namespace

TEST(SimProfilerTest, StartsWithTheProgramsTreeAndFindsNamesExactly) {
  SimProfiler profiler;
  ASSERT_EQ(profiler.GetCount(), 7);
  EXPECT_EQ(profiler.Find("Rendering3"), 5);
  EXPECT_EQ(profiler.Find("rendering3"), -1);
  EXPECT_EQ(profiler.Entry(2).firstChild, 3);
  EXPECT_EQ(profiler.Entry(3).nextSibling, 4);
  EXPECT_EQ(profiler.Entry(6).parent, 2);
  EXPECT_EQ(profiler.Entry(6).nextSibling, -1);
  EXPECT_EQ(profiler.Entry(0).parent, -1);
}

TEST(SimProfilerTest, DigitsWalkTheTreeAndZeroGoesBack) {
  SimProfiler profiler;
  // Each digit picks that child of the cursor's entry and returns its index, and the cursor
  // follows when the child has children of its own.
  EXPECT_EQ(profiler.Navigate(1), 1);
  EXPECT_EQ(profiler.GetCursor(), 1);
  EXPECT_EQ(profiler.Navigate(1), 2);
  EXPECT_EQ(profiler.GetCursor(), 2);
  EXPECT_EQ(profiler.Navigate(2), 4);  // no children: the cursor stays
  EXPECT_EQ(profiler.GetCursor(), 2);
  EXPECT_EQ(profiler.Navigate(5), -1);
  EXPECT_EQ(profiler.Navigate(0), 3);  // the first child of where the cursor was
  EXPECT_EQ(profiler.GetCursor(), 1);
  profiler.Navigate(0);
  EXPECT_EQ(profiler.Navigate(0), 1);  // at the root the cursor stays
  EXPECT_EQ(profiler.GetCursor(), 0);
}

TEST(SimProfilerTest, MeasurementsAccumulateAndTotalSumsTheRunningSeconds) {
  ManualClock clock;
  // The clock in use before is kept so that it can be put back once the profiler is gone.
  sys::ClockSource* previous = sys::SetClockSource(&clock);
  {
    SimProfiler profiler;
    for (int i = 0; i < 2; ++i) {
      profiler.Start(1);
      clock.now += 1000;
      profiler.Stop(1);
    }
    // Two runs of 0.001 each add up, less the overhead per run. The total sums the running seconds
    // after each stop: (0.001 - o) + (0.002 - 2o).
    EXPECT_NEAR(profiler.Entry(1).seconds, 0.002 - 2 * SimProfiler::kOverhead, 1e-12);
    EXPECT_NEAR(profiler.Entry(1).total, 0.001 + 0.002 - 3 * SimProfiler::kOverhead, 1e-12);
    EXPECT_EQ(profiler.Entry(1).hits, 2);
    // Indices that name no entry are ignored.
    profiler.Start(-1);
    profiler.Stop(-1);
    // Seven is one past the last of the starting entries.
    profiler.Stop(7);
    EXPECT_EQ(profiler.Entry(0).hits, 0);
  }
  sys::SetClockSource(previous);
}

TEST(SimProfilerTest, AFullTableRefusesEntriesAndUpAtTheTopDoesNothing) {
  SimProfiler profiler;
  profiler.Up();  // no current parent after the start-up tree
  // Passing true makes the new entry the parent of the entries added after it, and false keeps the
  // current parent.
  EXPECT_EQ(profiler.AddEntry("Top", false), 7);
  EXPECT_EQ(profiler.Entry(7).parent, -1);
  EXPECT_EQ(profiler.AddEntry("Section", true), 8);
  EXPECT_EQ(profiler.AddEntry("Step", true), 9);
  EXPECT_EQ(profiler.Entry(8).firstChild, 9);
  EXPECT_EQ(profiler.AddEntry("Second step", false), 10);
  EXPECT_EQ(profiler.Entry(9).firstChild, 10);
  EXPECT_EQ(profiler.AddEntry("Third step", false), 11);
  EXPECT_EQ(profiler.Entry(10).nextSibling, 11);
  EXPECT_EQ(profiler.Entry(11).parent, 9);
  while (profiler.GetCount() < SimProfiler::kMaxEntries) profiler.AddEntry("More", false);
  // Once the table holds kMaxEntries, AddEntry answers -1 with either flag and the count stays.
  EXPECT_EQ(profiler.AddEntry("One too many", false), -1);
  EXPECT_EQ(profiler.AddEntry("One too many", true), -1);
  EXPECT_EQ(profiler.GetCount(), SimProfiler::kMaxEntries);
}
