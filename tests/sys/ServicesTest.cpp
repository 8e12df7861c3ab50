// Rand, clock, message boxes and assertions.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "platform/sys/Assert.h"
#include "platform/sys/Clock.h"
#include "platform/sys/MessageBox.h"
#include "platform/sys/Rand.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

// Runs the recurrence alongside sys::rand and expects each result to be bits 16 to 30 of x, with
// uint32_t wrapping modulo 2^32 as the largest seed exercises. For seed 1 the first step gives x =
// 2745024, and 2745024 >> 16 is 41, the first value checked below.
TEST(RandTest, FifteenBitSequenceOfTheRecurrence) {
  for (unsigned seed : {1u, 0u, 12345u, 0xFFFFFFFFu}) {
    sys::srand(seed);
    uint32_t x = seed;
    for (int i = 0; i < 1000; ++i) {
      x = x * 214013u + 2531011u;
      int value = sys::rand();
      ASSERT_EQ(value, static_cast<int>((x >> 16) & 0x7FFF)) << "seed " << seed << " step " << i;
      // Scaling a value by 256 over RAND_MAX15 must not pass 256, so no value may exceed
      // RAND_MAX15.
      ASSERT_LE(value * 256 / sys::RAND_MAX15, 256);
    }
  }
  sys::srand(1);
  EXPECT_EQ(sys::rand(), 41);
  EXPECT_EQ(sys::rand(), 18467);
  EXPECT_EQ(sys::rand(), 6334);
}

// A clock whose counter the test sets directly, at a fixed 1000 ticks per second.
class FakeClock : public sys::ClockSource {
 public:
  int64_t Counter() override { return ticks; }
  int64_t Frequency() override { return 1000; }
  int64_t ticks = 5;
};

TEST(ClockTest, ReplaceableSourceAndMonotonicRealCounter) {
  FakeClock fake;
  // SetClockSource returns the source it replaces, which is used below to put the real clock back.
  sys::ClockSource* previous = sys::SetClockSource(&fake);
  EXPECT_EQ(sys::QueryPerformanceCounter(), 5);
  fake.ticks = 2500;
  EXPECT_EQ(sys::QueryPerformanceCounter(), 2500);
  EXPECT_EQ(sys::QueryPerformanceFrequency(), 1000);
  EXPECT_EQ(sys::SetClockSource(previous), &fake);

  // On the real counter a 2 ms sleep must advance at least frequency * 2 / 1000 ticks; Beep is
  // only called to show it returns.
  int64_t before = sys::QueryPerformanceCounter();
  sys::Sleep(2);
  int64_t elapsed = sys::QueryPerformanceCounter() - before;
  EXPECT_GE(elapsed, sys::QueryPerformanceFrequency() * 2 / 1000);
  sys::Beep(500, 50);
}

TEST(MessageBoxTest, RecorderSeesTextCaptionAndFlags) {
  sys::SetApplicationTitle("Korrin");
  // The recorder answers IDNO, so a call returning IDNO shows the box reached it.
  testing_support::MessageBoxRecorder recorder(sys::IDNO);
  // A box without a caption takes the application title and the MB_OK flags.
  EXPECT_EQ(sys::MessageBox("Max textures reached"), sys::IDNO);
  EXPECT_EQ(sys::MessageBox("Fatal", "Error", sys::MB_ICONERROR), sys::IDNO);
  ASSERT_EQ(recorder.boxes().size(), 2u);
  EXPECT_EQ(recorder.boxes()[0].caption, "Korrin");
  EXPECT_EQ(recorder.boxes()[0].flags, sys::MB_OK);
  EXPECT_EQ(recorder.boxes()[1].caption, "Error");
  EXPECT_EQ(recorder.boxes()[1].flags, sys::MB_ICONERROR);
  EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"Max textures reached", "Fatal"}));
}

TEST(MessageBoxTest, WithoutHandlerWritesToStderrAndAnswersOk) {
  sys::SetApplicationTitle("Talvet");
  // No recorder is installed here, so the box goes to stderr, and even an MB_YESNO box is answered
  // IDOK.
  testing::internal::CaptureStderr();
  int answer = sys::MessageBox("Unable to load", sys::MB_YESNO);
  std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, sys::IDOK);
  EXPECT_NE(output.find("Talvet"), std::string::npos);
  EXPECT_NE(output.find("Unable to load"), std::string::npos);
}

// Boxes raised under a hold wait, answered IDOK, until the thread's outermost hold ends, and
// are then shown in order with their captions; another thread's boxes do not wait for it.
TEST(MessageBoxTest, BoxesRaisedUnderAHoldAreShownWhenTheOutermostHoldEnds) {
  sys::SetApplicationTitle("Talvet");
  testing_support::MessageBoxRecorder recorder(sys::IDNO);
  {
    sys::MessageBoxHold hold;
    // A held box returns IDOK at once, not the recorder's IDNO.
    EXPECT_EQ(sys::MessageBox("first"), sys::IDOK);
    {
      sys::MessageBoxHold inner;
      sys::MessageBox("second", "Error", sys::MB_ICONERROR);
    }
    std::thread([] { EXPECT_EQ(sys::MessageBox("elsewhere"), sys::IDNO); }).join();
    // Nothing from this thread has been shown yet, even after the inner hold ended, since the
    // outer hold is still open.
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"elsewhere"});
  }
  // The held boxes follow the other thread's box, in the order they were raised.
  EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"elsewhere", "first", "second"}));
  EXPECT_EQ(recorder.boxes()[1].caption, "Talvet");
  EXPECT_EQ(recorder.boxes()[2].caption, "Error");
  EXPECT_EQ(recorder.boxes()[2].flags, sys::MB_ICONERROR);
  // With no hold left, boxes go straight to the recorder again.
  EXPECT_EQ(sys::MessageBox("after"), sys::IDNO);
}

// Unlike testing_support's recorder, this one keeps only the latest failure, so a passing
// assertion must leave its fields untouched.
class AssertionRecorder : public sys::AssertionHandler {
 public:
  void Failed(const char* expression, const char* file, int line) override {
    this->expression = expression;
    this->file = file;
    this->line = line;
  }
  std::string expression, file;
  int line = 0;
};

TEST(AssertTest, ReportsFileAndLineAndCarriesOn) {
  AssertionRecorder recorder;
  sys::AssertionHandler* previous = sys::SetAssertionHandler(&recorder);
  int count = 10000;
  // The line of the failing SYS_ASSERT just below, taken from __LINE__ so the check still holds
  // when lines above it change.
  int expectedLine = __LINE__ + 1;
  SYS_ASSERT(count <= 9999);
  // This assertion holds, so the failure recorded just before must still be the one checked.
  SYS_ASSERT(count > 0);
  // With the previous handler back, the failure below is written to stderr and execution carries
  // on.
  sys::SetAssertionHandler(previous);
  EXPECT_EQ(recorder.expression, "count <= 9999");
  EXPECT_NE(recorder.file.find("ServicesTest.cpp"), std::string::npos);
  EXPECT_EQ(recorder.line, expectedLine);

  testing::internal::CaptureStderr();
  SYS_ASSERT(count == 1);
  std::string output = testing::internal::GetCapturedStderr();
  EXPECT_NE(output.find("count == 1"), std::string::npos);
  EXPECT_NE(output.find("ServicesTest.cpp"), std::string::npos);
}

}  // namespace
