#pragma once
#include <atomic>

// What the simulation thread is started with, and the step count of its last window.
struct SimThreadParams {
  // Windows of this many seconds ...
  double windowSeconds = 1.0;
  // ... of at most this many steps.
  int stepsPerWindow = 40;
  // Steps of the last finished window; 0 at every start and stop.
  std::atomic<int> stepsDone{0};
};
