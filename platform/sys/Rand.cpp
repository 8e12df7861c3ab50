/*
 * A process-wide linear congruential generator: rand advances the shared state atomically and
 * returns 15 bits of the new state.
 */
#include "platform/sys/Rand.h"

#include <atomic>
#include <cstdint>

namespace sys {
namespace {

std::atomic<uint32_t> state{1};

uint32_t Next(uint32_t x) { return x * 214013u + 2531011u; }

}  // namespace

int rand() {
  uint32_t x = state.load(std::memory_order_relaxed);
  while (!state.compare_exchange_weak(x, Next(x), std::memory_order_relaxed)) {
  }
  // From state 1: 1 * 214013 + 2531011 = 2745024, and shifting right by 16 gives 41.
  return static_cast<int>((Next(x) >> 16) & 0x7FFFu);
}

void srand(unsigned seed) { state.store(seed, std::memory_order_relaxed); }

}  // namespace sys
