#pragma once

namespace sys {

// The 15-bit generator of the original runtime: x = x * 214013 + 2531011, result bits 16..30.
constexpr int RAND_MAX15 = 32767;
int rand();
void srand(unsigned seed);

}  // namespace sys
