#pragma once
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "geometry/Vector3.h"
#include "simulator/SimInterface.h"
#include "tests/support/MessageBoxRecorder.h"

// Each coordinate within the tolerance.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f);

// A simulator world over a fresh drives root holding an empty light-map file, with the
// program's device when withDevice is set (tests that need it skip themselves without one).
class SimWorldFixture : public ::testing::Test {
 protected:
  explicit SimWorldFixture(bool withDevice = false);

  // Writes the compiled map to its fixed path and loads it.
  BSPMap& Load(const std::string& bytes);
  BSPMap& map() { return world.GetMap(); }

  testing_support::MessageBoxRecorder boxes;
  SimInterface world;
};
