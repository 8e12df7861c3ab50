#include "simulator/Tread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"

namespace {

struct WheelSpec {
  float radius;
  Vector3 centre;
  bool departureSide = false, arrivalSide = false, reverseArc = false;
};

// A tread block: belt thickness 0.3, link extents (2, 1, 2), the wheels given.
std::string TreadBlock(const std::vector<WheelSpec>& wheels, int count = -1) {
  RecordWriter out;
  for (float p : {0.0f, 0.3f, 0.0f, 2.0f, 1.0f, 2.0f}) out.F32(p);
  out.U16(static_cast<uint16_t>(count < 0 ? wheels.size() : count));
  for (const WheelSpec& w : wheels) {
    out.U16(w.departureSide);
    out.U16(w.arrivalSide);
    out.U16(w.reverseArc);
    out.F32(w.radius);
    out.F32(1.0f);
    out.Vec3(w.centre);
    out.Vec3(Vector3(1, 1, 1));
  }
  return out.Bytes();
}

void Load(Tread& tread, const std::string& block) {
  RecordReader reader(block.data(), block.size());
  tread.Read(reader);
}

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-3f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Two wheels of radius 1, ten apart along z, the belt round them both ways.
class TwoWheelBelt : public ::testing::Test {
 protected:
  void SetUp() override {
    Load(tread, TreadBlock({{1, {0, 0, 0}, false, false, true}, {1, {0, 0, 10}, false, false, true}}));
  }
  Tread tread;
};

}  // namespace

TEST_F(TwoWheelBelt, TangentPointsArcsAndLength) {
  ASSERT_EQ(2, tread.WheelCount());
  // Degrees from a 32-bit 57.29747 per radian, so a few thousandths off.
  EXPECT_NEAR(270, tread.Wheel(0).arrivalAngle, 0.01);
  EXPECT_NEAR(90, tread.Wheel(0).departureAngle, 0.01);
  EXPECT_NEAR(90, tread.Wheel(1).arrivalAngle, 0.01);
  EXPECT_NEAR(270, tread.Wheel(1).departureAngle, 0.01);
  ExpectNear({0, 1, 0}, tread.Wheel(0).departurePoint);
  ExpectNear({0, 1, 10}, tread.Wheel(1).arrivalPoint);
  ExpectNear({0, -1, 10}, tread.Wheel(1).departurePoint);
  ExpectNear({0, -1, 0}, tread.Wheel(0).arrivalPoint);
  // Computed when the wheels are read, not first when the belt is drawn.
  EXPECT_NEAR(26.283, tread.TrackLength(), 1e-3);
}

TEST_F(TwoWheelBelt, PointsAlongTheBelt) {
  const struct {
    float distance;
    Vector3 point;
  } cases[] = {
      {0, {0, -1, 0}},
      {1.57075f, {0, 0, -1}},
      {8.1415f, {0, 1, 5}},
      {14.71225f, {0, 0, 9}},
      // Past the end: the end of the last span, never an unset segment.
      {40, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    ExpectNear(c.point, tread.PointOnBelt(c.distance));
  }
}

TEST_F(TwoWheelBelt, BeltOffsetWrapsByTheBeltLength) {
  tread.beltOffset = 5;
  tread.AdvanceBelt(-20);
  EXPECT_NEAR(25, tread.beltOffset, 1e-4);
  tread.AdvanceBelt(-3);
  EXPECT_NEAR(28 - 26.283, tread.beltOffset, 1e-3);
  tread.AdvanceBelt(2);
  EXPECT_NEAR(28 - 26.283 - 2 + 26.283, tread.beltOffset, 1e-3);
  // Further than a whole belt in one step still lands on the belt.
  tread.AdvanceBelt(100);
  EXPECT_GE(tread.beltOffset, 0);
  EXPECT_LE(tread.beltOffset, tread.TrackLength());
}

TEST(TreadBelt, WrapsOnAThirtyUnitBelt) {
  // Two wheels of radius 0 fifteen apart: a belt of two spans, 30 long.
  Tread tread;
  Load(tread, TreadBlock({{0, {0, 0, 0}}, {0, {0, 0, 15}}}));
  ASSERT_NEAR(30, tread.TrackLength(), 1e-4);
  tread.beltOffset = 5;
  tread.AdvanceBelt(-27);
  EXPECT_NEAR(2, tread.beltOffset, 1e-4);
  tread.AdvanceBelt(7);
  EXPECT_NEAR(25, tread.beltOffset, 1e-4);
  // The arcs of radius 0 are empty segments: points on them are the wheel centres.
  ExpectNear({0, 0, 0}, tread.PointOnBelt(0));
  ExpectNear({0, 0, 15}, tread.PointOnBelt(15));
}

TEST(TreadBelt, NoWheelsMeansNoBelt) {
  Tread tread;
  Load(tread, TreadBlock({}));
  EXPECT_EQ(0, tread.TrackLength());
  tread.AdvanceBelt(3);
  EXPECT_EQ(0, tread.beltOffset);
  ExpectNear({0, 0, 0}, tread.PointOnBelt(1));
}

TEST(TreadWheelSpin, OneTurnPerCircumference) {
  const struct {
    float radius, offset, spin;
  } cases[] = {
      {1, 6.283f, -6.283f}, {1, 3.1415f, -3.1415f}, {1, 0, 0},   {1, 12.566f, -6.283f},
      {2, 6.283f, -3.1415f}, {0, 5, 0},               {-1, 5, 0}, {1, 7.283f, -1},
  };
  for (const auto& c : cases) {
    TreadWheel wheel;
    wheel.radius = c.radius;
    EXPECT_NEAR(c.spin, wheel.Spin(c.offset), 1e-3) << "radius " << c.radius << " offset " << c.offset;
  }
}

TEST(TreadWheels, GroundWheelsAndFrontWheel) {
  Tread tread;
  Load(tread, TreadBlock({{1, {4, 0.4f, -3}}, {1, {4, 0, 0}}, {1, {4, 0.5f, 5}}, {1, {4, 0.5f, 5}}}));
  // 0.4 above the lowest is on the ground and lowered to it; 0.5 above is not.
  EXPECT_TRUE(tread.Wheel(0).onGround);
  EXPECT_EQ(0, tread.Wheel(0).centre.y);
  EXPECT_EQ(10, tread.Wheel(0).probeLength);
  ExpectNear({4, 10, -3}, tread.Wheel(0).probeTop);
  EXPECT_TRUE(tread.Wheel(1).onGround);
  EXPECT_FALSE(tread.Wheel(2).onGround);
  EXPECT_EQ(0.5f, tread.Wheel(2).centre.y);
  EXPECT_EQ(0, tread.Wheel(2).probeLength);
  ExpectNear({4, 0.5f, 5}, tread.Wheel(2).probeTop);
  // The first of the two foremost wheels.
  EXPECT_EQ(2, tread.FrontWheel());
}

TEST(TreadWheels, RightTreadMirrorsTheLeft) {
  Tread left, right;
  Load(left, TreadBlock({{1, {4, 0, -3}}, {1, {4, 0, 3}}}));
  right.CopyMirrored(left);
  ASSERT_EQ(2, right.WheelCount());
  ExpectNear({-4, 0, -3}, right.Wheel(0).centre);
  ExpectNear({-4, 10, 3}, right.Wheel(1).probeTop);
  EXPECT_FLOAT_EQ(left.TrackLength(), right.TrackLength());
}

TEST(TreadRead, WheelsPastTheHundredthAreReadOverAndDropped) {
  std::vector<WheelSpec> wheels;
  for (int k = 0; k < 101; ++k) wheels.push_back({0.5f, {1, 0, float(k)}});
  std::string block = TreadBlock(wheels);
  block += "after";
  RecordReader reader(block.data(), block.size());
  Tread tread;
  tread.Read(reader);
  EXPECT_TRUE(reader.Ok());
  EXPECT_EQ(100, tread.WheelCount());
  EXPECT_EQ(99, tread.Wheel(99).centre.z);
  EXPECT_EQ(5u, reader.Remaining());
}

TEST(TreadRead, ACutBlockFailsAndKeepsTheTread) {
  Tread tread;
  Load(tread, TreadBlock({{1, {0, 0, 0}}, {1, {0, 0, 10}}}));
  const std::string cut = TreadBlock({{1, {0, 0, 0}}, {1, {0, 0, 4}}, {1, {0, 0, 8}}}).substr(0, 80);
  RecordReader reader(cut.data(), cut.size());
  tread.Read(reader);
  EXPECT_FALSE(reader.Ok());
  EXPECT_EQ(2, tread.WheelCount());
  EXPECT_EQ(10, tread.Wheel(1).centre.z);
}

TEST(TreadDirection, SpeedFollowsTheSign) {
  Tread tread;
  const struct {
    int direction;
    float speed;
  } cases[] = {{1, 6}, {5, 6}, {-1, -6}, {0, 0}};
  for (const auto& c : cases) {
    tread.SetDirection(c.direction);
    EXPECT_EQ(c.speed, tread.speed) << c.direction;
  }
}
