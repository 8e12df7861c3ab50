#pragma once
#include <cstdint>
#include <string>

// One named section of the simulator's profiler tree with its measurements.
struct SimProfilerEntry {
  std::string name;
  int64_t start = 0;  // counter values
  int64_t stop = 0;
  // seconds sums every measurement; total sums the running values of seconds.
  double total = 0;
  double seconds = 0;
  int32_t hits = 0;
  int32_t parent = -1;
  int32_t nextSibling = -1;
  int32_t firstChild = -1;
  int32_t index = 0;
};
