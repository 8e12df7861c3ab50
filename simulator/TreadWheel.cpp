/*
 * Turns the belt's offset into the wheel's spin: offset wrapped by the circumference, as a
 * fraction of one turn.
 */
#include "simulator/TreadWheel.h"

#include <cmath>

namespace {
constexpr float kTurn = 6.283f;
}

float TreadWheel::Spin(float beltOffset) const {
  if (!(radius > 0)) return 0;
  const float circumference = kTurn * radius;
  float travelled = std::fmod(beltOffset, circumference);
  if (travelled <= 0 && beltOffset > 0) travelled = circumference;
  return -(travelled / circumference) * kTurn;
}
