#include "simulator/Robot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "geometry/RecordWriter.h"
#include "platform/gfx/Device.h"
#include "platform/gfxutil/Image.h"
#include "platform/sys/Paths.h"
#include "tests/compiler/SceneObjects.h"
#include "tools/ImageWriter.h"
#include "tests/simulator/RobotWorld.h"
#include "tests/support/TestDrives.h"

namespace {

using Point = RobotWorld::Point;

// The sample robot rides 1 + 0.3 above the floor: wheel radius and belt thickness over the
// lowest wheel centres, which are at its origin's height.
constexpr float kRideHeight = 1.3f;
// Over the edge of a step, tipped forward, the origin rides lower for a step or two (the
// contact is lifted along the tilt it had before), but never down to the floor.
constexpr float kLowestTipped = 0.1f;

class RobotTest : public ::testing::Test {
 protected:
  RobotWorld world;
  Robot& robot() { return world.robot(); }
  void Place(float x, float z, float heading) { robot().SetPose(Vector3(x, kRideHeight, z), 0, heading, 0); }
};

}  // namespace

TEST_F(RobotTest, ResetSettlesOnTheFloorAtTheStart) {
  world.Load(RobotWorld::Floor(), {10, 0, 5});
  ASSERT_TRUE(robot().IsLoaded()) << ::testing::PrintToString(world.boxes.texts());
  EXPECT_NEAR(10, robot().GetPosition().x, 1e-5);
  EXPECT_NEAR(kRideHeight, robot().GetPosition().y, 1e-4);
  EXPECT_NEAR(5, robot().GetPosition().z, 1e-5);
  EXPECT_NEAR(0, robot().GetRotation().x, 1e-5);
  // Turned half round from the description.
  EXPECT_NEAR(3.1415f, robot().GetRotation().y, 1e-5);
  EXPECT_TRUE(robot().Left().firstProbe);
}

// One step of 0.025 s on a flat floor, steered by a route: straight ahead both tracks run at
// +6 and the robot moves 0.15; a target to the side turns it on the spot by 0.01875.
TEST_F(RobotTest, OneStepMovesOrTurns) {
  const struct {
    const char* name;
    std::vector<Point> route;
    float heading;
    float dt;
    float leftSpeed, rightSpeed;
    Vector3 move;
    float turn;
    float headingAfter;
  } cases[] = {
      {"straight along +z", {{0, 0, 0}, {0, 0, 1000}}, 0, 0.025f, 6, 6, {0, 0, 0.15f}, 0, 0},
      {"straight along +x", {{0, 0, 5}, {1000, 0, 5}}, 1.5707963f, 0.025f, 6, 6, {0.15f, 0, 0}, 0, 1.5707963f},
      {"target on the left", {{0, 0, 5}, {-1000, 0, 5}}, 0, 0.025f, -6, 6, {0, 0, 0}, -0.01875f, 6.283f - 0.01875f},
      {"target on the right", {{0, 0, 5}, {1000, 0, 5}}, 0, 0.025f, 6, -6, {0, 0, 0}, 0.01875f, 0.01875f},
      {"heading past a turn wraps", {{0, 0, 0}, {0, 0, 1000}}, 6.3f, 0.025f, 6, 6, {0.0025f, 0, 0.15f}, 0, 0.017f},
      {"heading below 0 wraps", {{0, 0, 0}, {0, 0, 1000}}, -0.01f, 0.025f, 6, 6, {-0.0015f, 0, 0.15f}, 0, 6.273f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.Load(RobotWorld::Floor(), {0, 0, 5}, c.route);
    ASSERT_TRUE(robot().IsLoaded());
    Place(0, 5, c.heading);
    robot().Simulate(c.dt);
    EXPECT_EQ(c.leftSpeed, robot().Left().speed);
    EXPECT_EQ(c.rightSpeed, robot().Right().speed);
    EXPECT_NEAR(c.move.x, robot().GetPosition().x, 2e-3);
    EXPECT_NEAR(kRideHeight, robot().GetPosition().y, 1e-4);
    EXPECT_NEAR(5 + c.move.z, robot().GetPosition().z, 1e-4);
    EXPECT_NEAR(c.headingAfter, robot().GetRotation().y, 1e-4);
    EXPECT_NEAR(0, robot().GetRotation().x, 1e-5);
  }
}

// A heading error of 15 degrees still drives straight on; 15.01 turns.
TEST_F(RobotTest, TurnThresholdIsFifteenDegrees) {
  world.Load(RobotWorld::Floor(), {0, 0, 5}, {{0, 0, 0}, {0, 0, 1000}});
  const auto errorAt = [&](float heading) {
    robot().GetRoute().SetRobotPose(0, 5, heading);
    return robot().GetRoute().GetHeadingError();
  };
  // The largest heading whose error is at most `error` (the error grows with the heading).
  const auto headingForError = [&](float error) {
    float low = 0.2f, high = 0.3f;
    for (int i = 0; i < 60; ++i) {
      const float middle = (low + high) / 2;
      (errorAt(middle) <= error ? low : high) = middle;
    }
    return low;
  };
  const struct {
    float error, leftSpeed;
  } cases[] = {{15.0f, 6}, {15.01f, -6}};
  for (const auto& c : cases) {
    const float heading = headingForError(c.error);
    const float error = errorAt(heading);
    ASSERT_LE(error, c.error);
    ASSERT_NEAR(c.error, error, 1e-4);
    Place(0, 5, heading);
    robot().Simulate(0.025f);
    EXPECT_EQ(c.leftSpeed, robot().Left().speed) << c.error;
    EXPECT_EQ(6, robot().Right().speed) << c.error;
  }
}

// The arrow keys and Insert set the tracks' speeds, but the next step's steering along the
// route replaces them: the robot drives on as the route says.
TEST_F(RobotTest, DriveKeysSetTheTracksOnlyUntilTheNextStep) {
  world.Load(RobotWorld::Floor(), {0, 0, 5}, {{0, 0, 0}, {0, 0, 1000}});
  const struct {
    int key;
    float left, right;
  } cases[] = {{Robot::kLeft, -6, 6}, {Robot::kUp, 6, 6}, {Robot::kRight, 6, -6}, {Robot::kDown, -6, -6}, {Robot::kInsert, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Place(0, 5, 0);
    EXPECT_EQ(0, robot().OnDriveKey(c.key));
    EXPECT_EQ(c.left, robot().Left().speed);
    EXPECT_EQ(c.right, robot().Right().speed);
    robot().Simulate(0.025f);
    EXPECT_EQ(6, robot().Left().speed);
    EXPECT_EQ(6, robot().Right().speed);
    EXPECT_NEAR(5.15f, robot().GetPosition().z, 1e-4);
    EXPECT_EQ(0, robot().GetRotation().y);
  }
  EXPECT_EQ('A', robot().OnDriveKey('A'));
}

// The hull's front corner would enter the wall: the pose comes back exactly, the belts keep
// their move.
TEST_F(RobotTest, ABlockedMoveRestoresThePoseExactly) {
  world.Load(RobotWorld::Wall(20), {0, 0, 5}, {{0, 0, 0}, {0, 0, 1000}});
  float front = 0;
  for (const Vector3& p : robot().HullPoints()) front = std::max(front, p.z);
  Place(0.25f, 20 - front - 0.1f, 0.001f);
  const Vector3 position = robot().GetPosition(), rotation = robot().GetRotation();
  const float belt = robot().Left().beltOffset;
  robot().Simulate(0.025f);
  EXPECT_EQ(position.x, robot().GetPosition().x);
  EXPECT_EQ(position.y, robot().GetPosition().y);
  EXPECT_EQ(position.z, robot().GetPosition().z);
  EXPECT_EQ(rotation.x, robot().GetRotation().x);
  EXPECT_EQ(rotation.y, robot().GetRotation().y);
  EXPECT_EQ(rotation.z, robot().GetRotation().z);
  EXPECT_NE(belt, robot().Left().beltOffset);
}

namespace {

float DistanceToSegment(float x, float z, const RouteWaypoint& a, const RouteWaypoint& b) {
  const float ax = a.position[0], az = a.position[2], dx = b.position[0] - ax, dz = b.position[2] - az;
  const float length2 = dx * dx + dz * dz;
  const float t = length2 > 0 ? std::clamp(((x - ax) * dx + (z - az) * dz) / length2, 0.0f, 1.0f) : 0;
  return std::hypot(x - (ax + t * dx), z - (az + t * dz));
}

// How a drive once round the route went.
struct Drive {
  bool round = false;
  int steps = 0;
  float highest = 0;
  bool cameDown = false;
  float furthest = 0;
};

// Steps the robot at 0.05 s until it has gone once round its route (at most 3,000 steps),
// never letting it sink to the floor, and measures how high it got, whether it came down
// again and how far it strayed from the route once it had reached it.
Drive DriveRound(Robot& robot) {
  Route& route = robot.GetRoute();
  const int last = route.GetCount() - 1;
  Drive drive;
  bool reachedLast = false, onRoute = false;
  for (; drive.steps < 3000 && !drive.round; ++drive.steps) {
    robot.Simulate(0.05f);
    const Vector3 p = robot.GetPosition();
    float nearest = 1e9f;
    for (int i = 0; i <= last; ++i) {
      nearest = std::min(nearest, DistanceToSegment(p.x, p.z, route.GetWaypoint(i), route.GetWaypoint(i == last ? 0 : i + 1)));
    }
    onRoute = onRoute || nearest < 8;
    if (onRoute) drive.furthest = std::max(drive.furthest, nearest);
    EXPECT_GE(p.y, kLowestTipped) << "step " << drive.steps;
    drive.highest = std::max(drive.highest, p.y);
    drive.cameDown = drive.cameDown || (drive.highest > kRideHeight + 1.9f && p.y < kRideHeight + 0.05f);
    const int current = route.GetFollower().GetCurrent();
    reachedLast = reachedLast || current == last;
    drive.round = reachedLast && current == 0;
  }
  return drive;
}

// A drive that went once round, climbed the 2-unit platform, came down again and kept within
// 8 units of the route.
void ExpectRoundOverThePlatform(const Drive& drive) {
  EXPECT_TRUE(drive.round) << "after " << drive.steps << " steps";
  EXPECT_GT(drive.highest, kRideHeight + 1.9f);
  EXPECT_LT(drive.highest, kRideHeight + 2.1f);
  EXPECT_TRUE(drive.cameDown);
  EXPECT_LE(drive.furthest, 8.0f);
}

}  // namespace

// The sample robot on the sample map goes once round the route, on the floor all the way, up
// the wedge onto the platform and off its far edge, never further than 8 from the route once
// it has reached it (the start lies off it).
TEST_F(RobotTest, SampleRobotGoesOnceRoundTheSampleRoute) {
  world.world.LoadMap();
  ASSERT_TRUE(robot().IsLoaded()) << ::testing::PrintToString(world.boxes.texts());
  ASSERT_EQ(8, robot().GetRoute().GetCount());
  ExpectRoundOverThePlatform(DriveRound(robot()));
}

// Round a route over a wedge onto a platform 2 high and off its far edge, as the sample
// route goes.
TEST_F(RobotTest, ClimbsOntoAPlatformAndLeavesIt) {
  world.Load(RobotWorld::Platform(), {20, 0, 30}, {{20, 0, 0}, {57, 2, 0}, {85, 0, 0}, {85, 0, 40}, {20, 0, 40}});
  ASSERT_TRUE(robot().IsLoaded());
  ExpectRoundOverThePlatform(DriveRound(robot()));
}

namespace {

// The sample description's bytes, and where its parts start.
class Description {
 public:
  Description() : bytes(testing_support::ReadBytes(Robot::kPath)) {}
  size_t HullStart() const { return bytes.find("robotbody.j") + sizeof "robotbody.j"; }
  size_t TreadStart() const { return HullStart() + 8 + 14 * 4 + 8 * 12 + 36 * 2; }
  size_t WheelCountAt() const { return TreadStart() + 6 * 4; }
  size_t RecordsStart() const { return WheelCountAt() + 2 + 5 * 38; }
  std::string With(size_t at, const std::string& patch) const { return bytes.substr(0, at) + patch + bytes.substr(at + patch.size()); }
  // The description with every wheel of the left tread at x.
  std::string WithLeftTreadAt(float x) const {
    std::string out = bytes;
    for (size_t k = 0; k < 5; ++k) std::memcpy(&out[WheelCountAt() + 2 + k * 38 + 3 * 2 + 2 * 4], &x, sizeof x);
    return out;
  }

  std::string bytes;
};

void ExpectEmptyRobot(Robot& robot) {
  EXPECT_FALSE(robot.IsLoaded());
  EXPECT_EQ(0, robot.Left().WheelCount());
  EXPECT_EQ(0, robot.Right().WheelCount());
  EXPECT_EQ(0, robot.AttachmentCount());
  EXPECT_TRUE(robot.HullPoints().empty());
  EXPECT_TRUE(robot.Meshes().empty());
}

}  // namespace

TEST_F(RobotTest, TheSampleDescriptionLoadsWhole) {
  world.Load(RobotWorld::Floor(), {0, 0, 0});
  ASSERT_TRUE(robot().IsLoaded());
  EXPECT_TRUE(world.boxes.texts().empty()) << ::testing::PrintToString(world.boxes.texts());
  EXPECT_EQ(8u, robot().HullPoints().size());
  EXPECT_EQ(36u, robot().HullIndices().size());
  EXPECT_EQ(5, robot().Left().WheelCount());
  // The left tread on the robot's left (x across to its right), the right one mirrored.
  EXPECT_EQ(-4, robot().Left().Wheel(0).centre.x);
  EXPECT_EQ(4, robot().Right().Wheel(0).centre.x);
  ASSERT_EQ(2, robot().AttachmentCount());
  EXPECT_STREQ("c:\\Pelloq\\Talvet\\models\\camera.j", robot().Attachment(1).modelPath);
  EXPECT_NEAR(3.1415f, robot().Attachment(1).rotation.y, 1e-6);
  // The belt runs round the outside of the wheels: no point of it inside a wheel.
  const Tread& left = robot().Left();
  for (float s = 0; s < left.TrackLength(); s += 0.05f) {
    const Vector3 p = left.PointOnBelt(s);
    for (int k = 0; k < left.WheelCount(); ++k) {
      EXPECT_GE(Distance(p, left.Wheel(k).centre), left.Wheel(k).radius - 1e-3f) << "at " << s << " wheel " << k;
    }
  }
}

// A description may put its left tread at either side of the middle: the robot stands level
// on a level floor, tilts toward the lower tread across a step, and drives the sample route.
TEST_F(RobotTest, ALeftTreadOnEitherSideRollsTheRobotWithTheFloor) {
  const Description sample;
  const std::string sampleMap = testing_support::ReadBytes(BSPMap::kPath);
  for (float leftX : {-4.0f, 4.0f}) {
    SCOPED_TRACE(leftX);
    testing_support::WriteBytes(Robot::kPath, sample.WithLeftTreadAt(leftX));

    world.Load(RobotWorld::Floor(), {0, 0, 5}, {{0, 0, 0}, {0, 0, 1000}});
    ASSERT_EQ(leftX, robot().Left().Wheel(0).centre.x);
    Place(0, 5, 0);
    for (int step = 0; step < 10; ++step) robot().Simulate(0.05f);
    EXPECT_EQ(0, robot().GetRotation().z);
    EXPECT_NEAR(5 + 10 * 0.3f, robot().GetPosition().z, 1e-3);

    // Heading along +x, the robot's left is at +z: one tread stands on the step 0.5 high
    // beyond z = 5, the other on the floor. Settled, the hull is higher over the step.
    world.Load(RobotWorld::Step(5, 0.5f), {0, 0, 5}, {{0, 0, 5}, {1000, 0, 5}});
    Place(0, 5, 1.5707963f);
    robot().Simulate(0);
    const float roll = robot().GetRotation().z;
    EXPECT_NEAR(0.0624f, std::abs(roll), 1e-3);
    float overStep = 0, overFloor = 0;
    for (const SimObject::HullVertex& v : robot().HullVertices()) (v.z > 5 ? overStep : overFloor) += v.y;
    // Across the hull's 6.6 its corners rise as the treads' heights do across their 8.
    EXPECT_NEAR(0.5f * 6.6f / 8, (overStep - overFloor) / 4, 0.01f);

    testing_support::WriteBytes(BSPMap::kPath, sampleMap);
    world.world.LoadMap();
    ASSERT_TRUE(robot().IsLoaded());
    ExpectRoundOverThePlatform(DriveRound(robot()));
  }
}

// Whatever is wrong with the description, one message and an empty, unloaded robot: never a
// body without its hull, nor the treads or attachments of an earlier robot.
TEST_F(RobotTest, ACutOrDamagedDescriptionLeavesTheRobotEmpty) {
  const Description sample;
  ASSERT_FALSE(sample.bytes.empty());
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut in the head", sample.bytes.substr(0, 4)},
      {"cut in the pose", sample.bytes.substr(0, 30)},
      {"cut in the hull", sample.bytes.substr(0, sample.HullStart() + 100)},
      {"cut in the tread", sample.bytes.substr(0, sample.TreadStart() + 40)},
      // The body model is opened only once the file is known whole: no second message.
      {"cut in the tread, naming a missing body",
       sample.With(sample.bytes.find("robotbody.j"), "missingbo.j").substr(0, sample.TreadStart() + 40)},
      {"cut in an attachment", sample.bytes.substr(0, sample.RecordsStart() + 20)},
      {"no closing tag", sample.bytes.substr(0, sample.bytes.size() - 2)},
      {"hull counts beyond the file", sample.With(sample.HullStart(), std::string("\xff\xff\xff\x0f", 4))},
      {"wheel count beyond the file", sample.With(sample.WheelCountAt(), std::string("\x60\xea", 2))},
      {"attachment record longer than the file", sample.With(sample.RecordsStart() + 2, std::string("\x00\x10\x00\x00", 4))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.Load(RobotWorld::Floor(), {0, 0, 0});
    ASSERT_TRUE(robot().IsLoaded());
    world.boxes.clear();
    testing_support::WriteBytes(Robot::kPath, c.bytes);
    world.world.LoadMap();
    EXPECT_EQ(std::vector<std::string>{Robot::kDamaged}, world.boxes.texts());
    ExpectEmptyRobot(robot());
    robot().Simulate(0.05f);
    EXPECT_EQ(Vector3(0, 0, 0).x, robot().GetPosition().x);
    testing_support::WriteBytes(Robot::kPath, sample.bytes);
  }
}

TEST_F(RobotTest, AMissingOrOversizedDescriptionLeavesTheRobotEmpty) {
  world.Load(RobotWorld::Floor(), {0, 0, 0});
  world.boxes.clear();
  testing_support::WriteBytes(Robot::kPath, std::string(500000, '\0'));
  world.world.LoadMap();
  EXPECT_EQ(std::vector<std::string>{"error 23"}, world.boxes.texts());
  ExpectEmptyRobot(robot());
  world.boxes.clear();
  std::filesystem::remove(sys::HostPath(Robot::kPath));
  world.world.LoadMap();
  EXPECT_EQ(std::vector<std::string>{Robot::kMissing}, world.boxes.texts());
  ExpectEmptyRobot(robot());
}

TEST_F(RobotTest, ASecondImportStartsFromEmpty) {
  world.Load(RobotWorld::Floor(), {0, 0, 0});
  world.world.LoadMap();
  ASSERT_TRUE(robot().IsLoaded());
  EXPECT_EQ(2, robot().AttachmentCount());
  EXPECT_EQ(5, robot().Left().WheelCount());
  EXPECT_EQ(0, robot().Left().RampCount());
}

TEST_F(RobotTest, AttachmentsAnswerForThemselvesOnly) {
  Vector3 where(7, 7, 7), turn(7, 7, 7);
  EXPECT_EQ(0, robot().NextAttachment(0));
  EXPECT_FALSE(robot().GetAttachmentPose(0, &where, &turn));
  EXPECT_EQ(7, where.x);
  world.Load(RobotWorld::Floor(), {10, 0, 5});
  EXPECT_EQ(1, robot().NextAttachment(0));
  EXPECT_EQ(0, robot().NextAttachment(1));
  EXPECT_FALSE(robot().GetAttachmentPose(2, &where, &turn));
  // The front camera of a robot turned half round looks along -z from in front of it.
  ASSERT_TRUE(robot().GetAttachmentPose(0, &where, &turn));
  EXPECT_NEAR(10, where.x, 1e-3);
  EXPECT_NEAR(kRideHeight + 4, where.y, 1e-3);
  EXPECT_NEAR(5 - 3, where.z, 1e-3);
  EXPECT_NEAR(3.1415f, turn.y, 1e-5);
  ASSERT_TRUE(robot().GetAttachmentPose(1, &where, &turn));
  EXPECT_NEAR(5 + 3, where.z, 1e-3);
  EXPECT_NEAR(6.283f, turn.y, 1e-5);
}

// The sample robot on the sample map, drawn from beside and behind it: body, hull, wheels,
// belts and cameras, saved as a picture to look at. The checks are coarse: the robot
// covers the middle of the view, and both belts' links were drawn.
TEST_F(RobotTest, SampleRobotDrawn) {
  gfx::Device* device = scene_objects::SharedDevice();
  if (!device) GTEST_SKIP() << "no device";
  world.world.SetDevice(device);
  world.world.GetTextures().ScanFolder();
  world.world.LoadMap();
  ASSERT_TRUE(robot().IsLoaded());
  const Vector3 at = robot().GetPosition();
  const Vector3 eye = at + Vector3(-14, 8, 12);
  world.world.ResetPrimitiveCount();
  const scene_objects::Window& window = scene_objects::DrawView(device, eye, at, [&] {
    world.map().Render(eye);
    robot().Render();
  });
  ASSERT_EQ(window.pixels.size(), size_t(320 * 240));
  gfxutil::Image image;
  image.width = 320;
  image.height = 240;
  image.pixels = window.pixels;
  tools::WriteHostFile(std::string(TEST_OUTPUT_DIR) + "/SampleRobot.png", tools::EncodePng(image, false));
  // Two belts of 20 links of the link model's triangles, besides the body and the route.
  EXPECT_GT(world.world.GetPrimitiveCount(), 2 * 20 * 12);
  EXPECT_NE(window.pixels[120 * 320 + 160], window.pixels[0]);
}

// Driving onto a step under a low ceiling: settling on the step would lift the hull into the
// ceiling, so the robot stops below it instead, its hull never in solid space.
TEST_F(RobotTest, SettlingNeverLeavesTheHullInSolid) {
  world.Load(RobotWorld::StepUnderCeiling(20, 0.7f, 5.4f), {0, 0, 10}, {{0, 0, 0}, {0, 0, 1000}});
  ASSERT_TRUE(robot().IsLoaded());
  Place(0, 10, 0);
  for (int step = 0; step < 200; ++step) {
    robot().Simulate(0.05f);
    for (const SimObject::HullVertex& v : robot().HullVertices()) {
      ASSERT_FALSE(world.map().IsPointInSolid(Vector3(v.x, v.y, v.z))) << "step " << step;
    }
  }
  EXPECT_NEAR(kRideHeight, robot().GetPosition().y, 1e-4);
  EXPECT_LT(robot().GetPosition().z, 20);
}
