#include "simulator/StepRamp.h"

#include <gtest/gtest.h>

#include "simulator/Tread.h"

namespace {

constexpr float kHalfPi = 1.5707963f;

// A probe straight down through (x, z).
bool ProbeDown(const StepRamp& ramp, float x, float z, Vector3* hit) {
  return ramp.Hit(Vector3(x, 20, z), Vector3(x, -20, z), hit);
}

}  // namespace

TEST(StepRamp, SlopesOfFortyFiveDegreesUpAndDown) {
  const struct {
    const char* name;
    Vector3 hit;
    float rise, heading;
    float x, z;       // where the probe goes down
    float expectedY;  // where it meets the ramp
  } cases[] = {
      // A step up of 1 met at z = 5: the slope falls to the lower level behind the edge.
      {"up", {0, 1, 5}, 1, 0, 0, 4.5f, 0.5f},
      {"up, near the edge", {0, 1, 5}, 1, 0, 2, 4.9f, 0.9f},
      // A step down of 1: from the upper level above the hit to the lower level ahead.
      {"down", {0, 0, 5}, -1, 0, 0, 5.5f, 0.5f},
      // Heading along +x: the same step up turned, the slope now behind in x.
      {"up, turned", {5, 1, 0}, 1, kHalfPi, 4.5f, 0, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StepRamp ramp = StepRamp::Build(c.hit, c.rise, c.heading, 0);
    Vector3 hit;
    ASSERT_TRUE(ProbeDown(ramp, c.x, c.z, &hit));
    EXPECT_NEAR(c.expectedY, hit.y, 1e-3);
    EXPECT_NEAR(c.x, hit.x, 1e-4);
    EXPECT_NEAR(c.z, hit.z, 1e-4);
  }
}

TEST(StepRamp, HitsOnlyStrictlyInsideItsBox) {
  const StepRamp ramp = StepRamp::Build(Vector3(0, 1, 5), 1, 0, 0);
  Vector3 hit(7, 7, 7);
  // Beyond the edge, beside the ramp, on the box's side faces, and a probe that stops short.
  EXPECT_FALSE(ProbeDown(ramp, 0, 5.5f, &hit));
  EXPECT_FALSE(ProbeDown(ramp, 6, 4.5f, &hit));
  EXPECT_FALSE(ProbeDown(ramp, 5, 4.5f, &hit));
  EXPECT_FALSE(ProbeDown(ramp, -5, 4.5f, &hit));
  EXPECT_FALSE(ramp.Hit(Vector3(0, 20, 4.5f), Vector3(0, 2, 4.5f), &hit));
  // A probe along the slope's plane never meets it.
  EXPECT_FALSE(ramp.Hit(Vector3(-1, 0.5f, 4.5f), Vector3(1, 0.5f, 4.5f), &hit));
  EXPECT_EQ(7, hit.x);
}

// Up to two ramps are live; a third takes the place of the oldest, and the older of two that
// both meet a probe answers.
TEST(StepRamp, TreadKeepsTheTwoNewest) {
  Tread tread;
  const auto rampAt = [](float z, float height) { return StepRamp::Build(Vector3(0, height, z), 1, 0, 0); };
  const auto probe = [&](float z, Vector3* hit) { return tread.HitStepRamps(Vector3(0, 20, z), Vector3(0, -20, z), hit); };
  Vector3 hit;
  EXPECT_FALSE(probe(4.5f, &hit));
  tread.AddStepRamp(rampAt(5, 1));
  tread.AddStepRamp(rampAt(15, 1));
  EXPECT_EQ(2, tread.RampCount());
  EXPECT_TRUE(probe(4.5f, &hit));
  EXPECT_TRUE(probe(14.5f, &hit));
  tread.AddStepRamp(rampAt(15, 3));
  EXPECT_EQ(2, tread.RampCount());
  EXPECT_FALSE(probe(4.5f, &hit));
  ASSERT_TRUE(probe(14.5f, &hit));
  EXPECT_NEAR(0.5f, hit.y, 1e-3);
  EXPECT_NEAR(3, tread.Ramp(1).point.y, 1e-6);
}
