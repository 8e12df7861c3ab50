#pragma once

// The line a x + b y + c = 0. Lines built by ULinearAlgebra have b = 1 (a is minus the
// slope) or are vertical with a = 1, b = 0; they are never scaled to unit length.
struct Line2F {
  float a = 0, b = 0, c = 0;
};
