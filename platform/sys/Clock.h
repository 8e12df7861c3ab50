#pragma once
#include <cstdint>

namespace sys {

// The high-resolution counter: monotonic ticks and ticks per second.
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();

// Replaces the counter (tests drive time by hand); nullptr goes back to the real clock.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual int64_t Counter() = 0;
  virtual int64_t Frequency() = 0;
};
ClockSource* SetClockSource(ClockSource* source);

void Sleep(unsigned milliseconds);
// A short tone; silent where the machine has no speaker.
void Beep(unsigned frequency, unsigned milliseconds);

}  // namespace sys
