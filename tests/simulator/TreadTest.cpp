#include "simulator/Tread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "geometry/FrameStates.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "simulator/SimMatrix.h"
#include "tests/compiler/SceneObjects.h"
#include "tests/simulator/RobotWorld.h"

namespace {

struct WheelSpec {
  float radius;
  Vector3 centre;
  bool departureSide = false, arrivalSide = false, reverseArc = false;
};

// A tread block: belt thickness 0.3, link extents (2, 1, 2) unless given, the wheels given.
std::string TreadBlock(const std::vector<WheelSpec>& wheels, int count = -1, const Vector3& link = {2, 1, 2}) {
  RecordWriter out;
  for (float p : {0.0f, 0.3f, 0.0f, link.x, link.y, link.z}) out.F32(p);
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

namespace {

// A tread of two grounded wheels 6 apart (the front one at z = 3) probing the maps of
// RobotWorld.
class TreadGround : public ::testing::Test {
 protected:
  void SetUp() override { Load(tread, TreadBlock({{1, {4, 0, -3}}, {1, {4, 0, 3}}})); }

  void Use(MapBytes map) { world.Load(std::move(map), {0, 0, 0}); }
  bool Probe(const Vector3& position, float heading, float* height, float* pitch) {
    tread.position = position;
    tread.heading = heading;
    return tread.Ground(world.map(), height, pitch);
  }

  RobotWorld world;
  Tread tread;
};

}  // namespace

TEST_F(TreadGround, HeightAndPitchFromTheTwoHighestWheels) {
  const struct {
    const char* name;
    MapBytes map;
    Vector3 position;
    float heading;
    bool found;
    float height, pitch;
  } cases[] = {
      // A plain floor: the search stops once it finds nothing higher.
      {"plain floor", RobotWorld::Floor(), {0, 5, 0}, 0, true, 1.3f, 0},
      {"plain floor, far above", RobotWorld::Floor(), {0, 29, 0}, 0, true, 1.3f, 0},
      // No floor within the probes' 40 units, and probes wholly inside solid.
      {"empty space below", RobotWorld::Floor(), {0, 60, 0}, 0, false, 7, 0},
      {"inside solid", RobotWorld::Floor(), {0, -60, 0}, 0, false, 7, 0},
      // Front wheel on a step of 1, rear wheel below: nose up, the height from the front.
      {"climbing", RobotWorld::Step(10, 1), {0, 1.3f, 8}, 0, true, 2.3f, -0.16514868f},
      // A wedge whose solid lies in front of the floor's plane in the tree: the first contact
      // along each probe, not the floor that the tree answers with first.
      {"on a wedge", RobotWorld::Platform(), {40, 5, 0}, 1.5707964f, true, 1.3f + 26.0f / 15, -0.13255153f},
      // Facing the other way the highest wheel is behind: the pitch changes sign.
      {"backing up", RobotWorld::Step(10, 1), {0, 1.3f, 12}, 3.1415927f, true, 2.3f, 0.16514868f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.map);
    float height = 7, pitch = 7;
    EXPECT_EQ(c.found, Probe(c.position, c.heading, &height, &pitch));
    EXPECT_NEAR(c.height, height, 1e-4);
    EXPECT_NEAR(c.pitch, pitch, 1e-4);
  }
}

TEST_F(TreadGround, OneGroundedWheelGivesNoHeightAndNoPitch) {
  Load(tread, TreadBlock({{1, {4, 0, -3}}, {1, {4, 1, 3}}}));
  Use(RobotWorld::Floor());
  float height = 7, pitch = 7;
  EXPECT_FALSE(Probe({0, 5, 0}, 0, &height, &pitch));
  EXPECT_EQ(7, height);
  EXPECT_EQ(0, pitch);
}

// The front wheel's probe meets a step: more than 0.8 lays a ramp, once the tread is the
// square root of 10 away from the last one; a third ramp replaces the oldest.
TEST_F(TreadGround, StepsLayRamps) {
  for (float rise : {0.8f, 0.81f}) {
    SCOPED_TRACE(rise);
    Use(RobotWorld::Step(10, rise));
    Tread fresh;
    Load(fresh, TreadBlock({{1, {4, 0, -3}}, {1, {4, 0, 3}}}));
    float height, pitch;
    // From this height the probe meets the plane at 0.8 without rounding (from most, a step
    // of 0.8 measures a few 1e-7 higher).
    fresh.position = Vector3(0, 3, 6);
    fresh.Ground(world.map(), &height, &pitch);
    EXPECT_NEAR(0, fresh.frontGroundHeight, 1e-6);
    fresh.position = Vector3(0, 3, 7.5f);
    fresh.Ground(world.map(), &height, &pitch);
    EXPECT_NEAR(rise, fresh.frontGroundHeight, 1e-6);
    EXPECT_EQ(rise > 0.8f ? 1 : 0, fresh.RampCount());
  }
  Use(RobotWorld::Step(10, 0.81f));
  float height, pitch;
  for (float z : {6.0f, 7.5f, 5.5f}) Probe({0, 1.3f, z}, 0, &height, &pitch);
  // Back down within the square root of 10 of the ramp: no ramp for the step down.
  EXPECT_EQ(1, tread.RampCount());
  Probe({0, 1.3f, 11.5f}, 0, &height, &pitch);
  EXPECT_EQ(2, tread.RampCount());
  Probe({0, 1.3f, 6}, 0, &height, &pitch);
  ASSERT_EQ(2, tread.RampCount());
  // The second step up's ramp, then the step down's; the first is gone.
  EXPECT_NEAR(0.81f, tread.Ramp(0).point.y, 1e-5);
  EXPECT_NEAR(14.5f, tread.Ramp(0).point.z, 1e-5);
  EXPECT_NEAR(0.81f, tread.Ramp(1).point.y, 1e-5);
  EXPECT_NEAR(9, tread.Ramp(1).point.z, 1e-5);
  EXPECT_NEAR(0, tread.Ramp(1).corners[2].y, 1e-5);
}

// Drawing answers the belt links' triangles: none for links of no extent, none without
// wheels, whose tread finds no ground either.
TEST(TreadRender, LinksOnlyWithExtentAndWheels) {
  RobotWorld world;
  gfx::Device* device = scene_objects::SharedDevice();
  if (!device) GTEST_SKIP() << "no device";
  world.world.SetDevice(device);
  const std::vector<WheelSpec> wheels = {{1, {4, 0, -3}}, {1, {4, 0, 3}}};
  const struct {
    const char* name;
    std::string block;
    bool drawn;
  } cases[] = {
      {"links (2, 1, 2)", TreadBlock(wheels), true},
      {"link extent y 0", TreadBlock(wheels, -1, {2, 0, 2}), false},
      {"link extent x -1", TreadBlock(wheels, -1, {-1, 1, 2}), false},
      {"no wheels", TreadBlock({}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tread tread;
    Load(tread, c.block);
    tread.LoadMeshes();
    int triangles = -1;
    scene_objects::DrawView(device, {-20, 5, 0}, {0, 0, 0}, [&] { triangles = tread.Render(device); });
    if (c.drawn) {
      EXPECT_GT(triangles, 0);
      EXPECT_EQ(0, triangles % Tread::kLinkCount);
    } else {
      EXPECT_EQ(0, triangles);
    }
  }
  Tread bare;
  Load(bare, TreadBlock({}));
  world.Load(RobotWorld::Floor(), {0, 0, 0});
  float height = 7, pitch = 7;
  bare.position = Vector3(0, 5, 0);
  EXPECT_FALSE(bare.Ground(world.map(), &height, &pitch));
  EXPECT_EQ(7, height);
  EXPECT_EQ(0, bare.RampCount());
}

// A ramp is drawn half-transparent red where it lies in the world, whatever the drawing before
// left: a world transform, lighting, a texture, or the texture stages as the map's faces leave
// them (the face's texture alone on stage 0, doubled by a light map on stage 1).
TEST(TreadRender, RampsShowWhereTheyLieWhateverWasDrawnBefore) {
  RobotWorld world;
  gfx::Device* device = scene_objects::SharedDevice();
  if (!device) GTEST_SKIP() << "no device";
  world.world.SetDevice(device);
  Tread tread;
  tread.AddStepRamp(StepRamp::Build(Vector3(0, 1, 1), 2, 0, 0));
  gfx::Texture* texture = nullptr;
  ASSERT_EQ(gfx::OK, device->CreateTexture(4, 4, 1, 0, gfx::FMT_X8R8G8B8, gfx::POOL_MANAGED, &texture));
  const struct {
    const char* name;
    std::function<void()> leave;
  } leftovers[] = {
      {"nothing", [] {}},
      {"a world transform",
       [&] {
         const gfx::Matrix away = SimMatrix::Translation(Vector3(100, 0, 0)).ToDevice();
         device->SetTransform(gfx::TS_WORLD, &away);
       }},
      {"lighting", [&] { device->SetRenderState(gfx::RS_LIGHTING, 1); }},
      {"a texture", [&] { device->SetTexture(0, texture); }},
      {"the map's texture stages",
       [&] {
         device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG2);
         device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_CURRENT);
         device->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_TEXTURE);
         device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_MODULATE2X);
       }},
  };
  std::vector<uint32_t> clean;
  for (const auto& leftover : leftovers) {
    SCOPED_TRACE(leftover.name);
    const scene_objects::Window& window = scene_objects::DrawView(device, {0, 6, -10}, {0, 0, 0}, [&] {
      leftover.leave();
      tread.Render(device);
    });
    FrameStates::Set(device);
    device->SetTexture(0, nullptr);
    ASSERT_EQ(window.pixels.size(), size_t(320 * 240));
    if (clean.empty()) {
      clean = window.pixels;
      const uint32_t centre = window.pixels[120 * 320 + 160];
      EXPECT_GT((centre >> 16) & 0xFF, 120u);
      EXPECT_LT((centre >> 8) & 0xFF, 60u);
      // Outside the ramp the background stays.
      EXPECT_EQ(0x303080u, window.pixels[5 * 320 + 5] & 0xFFFFFF);
    }
    size_t differing = 0;
    for (size_t k = 0; k < clean.size(); ++k) differing += window.pixels[k] != clean[k];
    EXPECT_EQ(differing, 0u);
  }
  texture->Release();
}

// A front probe that finds no floor measures no step: coming back over the floor afterwards
// lays no ramp.
TEST_F(TreadGround, NoFloorMeasuresNoStep) {
  Use(RobotWorld::Floor());
  float height, pitch;
  EXPECT_FALSE(Probe({0, 60, 0}, 0, &height, &pitch));
  EXPECT_TRUE(Probe({0, 5, 0}, 0, &height, &pitch));
  EXPECT_TRUE(Probe({0, 5, 1}, 0, &height, &pitch));
  EXPECT_EQ(0, tread.RampCount());
  EXPECT_NEAR(0, tread.frontGroundHeight, 1e-6);
}
