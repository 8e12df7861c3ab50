#include "platform/sys/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace sys {
namespace {

std::atomic<ClockSource*> source{nullptr};

// Nanoseconds of the monotonic clock.
constexpr int64_t kTicksPerSecond = 1'000'000'000;

}  // namespace

int64_t QueryPerformanceCounter() {
  if (ClockSource* current = source.load()) return current->Counter();
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

int64_t QueryPerformanceFrequency() {
  if (ClockSource* current = source.load()) return current->Frequency();
  return kTicksPerSecond;
}

ClockSource* SetClockSource(ClockSource* newSource) { return source.exchange(newSource); }

void Sleep(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// No speaker is assumed: the tone is skipped and the caller goes on at once.
void Beep(unsigned, unsigned) {}

}  // namespace sys
