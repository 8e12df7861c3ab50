/*
 * Tests the route's waypoint loading and ribbon building, and the follower that turns a robot's
 * position and heading into a target on the route and a heading error. Waypoints enter a Route
 * from records written by ObjectRecords. The follower is fed its points, then its count, then the
 * robot, before targets are read. The cases trace the look-ahead and the wrap of the error into
 * -180..180.
 */
#include "simulator/Route.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "tests/simulator/ObjectRecords.h"

namespace {

struct XZ {
  float x, z;
};

// Skips the record's 6-byte header (its type and length) so that LoadWayPoint sees only the body,
// and checks that it reads the body to its end.
void LoadWayPoint(Route& route, uint16_t index, float x, float z) {
  RecordWriter record;
  ObjectRecords::WriteWayPoint(record, index, {x, 0, z});
  RecordReader body(record.Bytes().data() + 6, record.Size() - 6);
  ASSERT_TRUE(route.LoadWayPoint(body));
  EXPECT_TRUE(body.AtEnd());
}

// The count is set only after every point is in place.
void SetRoute(RouteFollower& follower, const std::vector<XZ>& points) {
  follower.Reset();
  for (size_t i = 0; i < points.size(); ++i) follower.SetPoint(int(i), points[i].x, points[i].z);
  follower.SetCount(int(points.size()));
}

}  // namespace

// Each case places the robot and checks the target, the heading error in degrees and the index of
// the current segment. With the robot at (5, 0) on (0, 0)..(20, 0), the target is its foot plus 8,
// at (13, 0).
TEST(RouteFollowerTest, TargetsAndHeadingErrors) {
  struct Case {
    const char* what;
    std::vector<XZ> route;
    XZ robot;
    float heading;  // degrees
    bool hasTarget;
    XZ target;
    float error;
    int current;
  } cases[] = {
      {"8 ahead on the segment", {{0, 0}, {20, 0}}, {5, 0}, 359.99735f, true, {13, 0}, 0.00265f, 0},
      {"a robot off the segment drops onto it", {{0, 0}, {20, 0}}, {5, 3}, 0, true, {13, 0}, -20.556f, 0},
      {"behind the first point: as far ahead", {{0, 0}, {20, 0}}, {-4, 0}, 0, true, {12, 0}, 0, 0},
      {"past the segment's end: the next one", {{0, 0}, {20, 0}, {20, 20}}, {15, 0}, 90, true, {20, 8}, -32.005f, 1},
      {"on to the closing segment", {{0, 0}, {20, 0}, {20, 20}}, {20, 15}, 0, true, {11.8431f, 11.8431f}, -158.8473f, 2},
      // The target of a segment along +z lies a rounding off the axis: the follower's
      // constant then shows in the error.
      {"along +z", {{0, 0}, {0, 20}}, {0, 0}, 90, true, {0, 8}, 0.00265f, 0},
      {"an error of 190 becomes -170", {{0, 0}, {20, 0}}, {0, 0}, -190, true, {8, 0}, -170, 0},
      {"an error of -190 becomes 170", {{0, 0}, {20, 0}}, {0, 0}, 190, true, {8, 0}, 170, 0},
      {"no waypoints", {}, {1, 1}, 45, false, {0, 0}, 0, 0},
      {"one waypoint", {{5, 5}}, {1, 1}, 45, false, {0, 0}, 0, 0},
      // Every segment shorter than the look-ahead: once round, then the current segment's end.
      {"a ring of short segments", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 0}, 0, true, {2, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RouteFollower follower;
    SetRoute(follower, c.route);
    follower.SetRobot(c.robot.x, c.robot.z, c.heading);
    // Starts at -1 so that a target left unwritten does not pass as the origin.
    float x = -1, z = -1;
    ASSERT_EQ(follower.GetTarget(&x, &z), c.hasTarget);
    if (c.hasTarget) {
      EXPECT_NEAR(x, c.target.x, 1e-3);
      EXPECT_NEAR(z, c.target.z, 1e-3);
    }
    EXPECT_NEAR(follower.GetHeadingError(), c.error, 2e-3);
    EXPECT_EQ(follower.GetCurrent(), c.current);
  }
}

// The follower's plane helpers, as GetTarget uses them: the foot of (3, 4) on the line
// through (0, 0) and (10, 5) is (4, 2), and lines with no slope or a steep one are vertical.
TEST(RouteFollowerTest, HelpersDropAPointOntoASegmentAndMeasureAlongIt) {
  // The line through (0, 0) and (10, 5) is y = x / 2; the perpendicular through (3, 4) meets it at
  // (4, 2), at distance sqrt(20) from the origin, and 1.5 times that along the line gives (6, 3).
  const Line2F line = RouteFollower::LineThroughPoints(0, 0, 10, 5);
  const Line2F across = RouteFollower::PerpendicularThrough(3, 4, line);
  const Point2F foot = RouteFollower::IntersectLines(line, across);
  EXPECT_NEAR(foot.x, 4, 1e-5);
  EXPECT_NEAR(foot.y, 2, 1e-5);
  const Point2F along = RouteFollower::PointAlong(1.5f * RouteFollower::Distance(0, 0, foot.x, foot.y), 0, 0, 10, 5);
  EXPECT_NEAR(along.x, 6, 1e-5);
  EXPECT_NEAR(along.y, 3, 1e-5);

  const struct {
    const char* what;
    Line2F line, expected;
  } vertical[] = {
      {"x0 = x1", RouteFollower::LineThroughPoints(2, 0, 2, 5), {1, 0, -2}},
      {"a past 999999", RouteFollower::LineThroughPoints(0, 5, 0.000001f, 0), {1, 0, -0.000001f}},
      {"across a level line", RouteFollower::PerpendicularThrough(3, 4, RouteFollower::LineThroughPoints(0, 1, 5, 1)),
       {1, 0, -3}},
  };
  // A vertical line is kept as a = 1, b = 0 and c = -x, so a and b compare exactly and only c has
  // a tolerance.
  for (const auto& c : vertical) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.line.a, c.expected.a);
    EXPECT_EQ(c.line.b, c.expected.b);
    EXPECT_NEAR(c.line.c, c.expected.c, 1e-9);
  }
}

TEST(RouteFollowerTest, ATargetStraightAheadAlongPlusZIsAt90Degrees) {
  RouteFollower follower;
  SetRoute(follower, {{0, 0}, {0, 20}});
  float x = 0, z = 0;
  follower.SetRobot(0, 0, 90);
  ASSERT_TRUE(follower.GetTarget(&x, &z));
  follower.SetRobot(x, 0, 90);  // the same foot point and target, now with dx = 0
  // The error is the target's bearing less the heading, so a heading one degree short gives +1.
  EXPECT_EQ(follower.GetHeadingError(), 0.0f);
  follower.SetRobot(x, 0, 89);
  EXPECT_EQ(follower.GetHeadingError(), 1.0f);
}

// The count follows the highest index loaded plus one, not the number of records. Loaded waypoints
// carry the colour 0xFF000000 and untouched ones 0. The ribbon of waypoint 1 runs from its own
// position back to waypoint 0's, 4 to each side of the segment along +x.
TEST(RouteTest, WaypointsEnterByIndexAndTheRibbonLiesBesideEachSegment) {
  Route route;
  LoadWayPoint(route, 1, 10, 0);
  LoadWayPoint(route, 0, 0, 0);
  LoadWayPoint(route, 150, 99, 99);  // past the table: ignored
  LoadWayPoint(route, 3, 10, 10);    // leaves waypoint 2 as it was, at the origin
  ASSERT_EQ(route.GetCount(), 4);
  EXPECT_EQ(route.GetWaypoint(1).colour, 0xFF000000u);
  EXPECT_EQ(route.GetWaypoint(2).colour, 0u);
  EXPECT_STREQ(route.GetMarkerModelPath(), "c:\\Pelloq\\Dravik\\models\\WayPoint.j");
  route.BuildRibbon();
  const RouteWaypoint& w = route.GetWaypoint(1);
  const float expected[4][3] = {{10, 0, -4}, {10, 0, 4}, {0, 0, -4}, {0, 0, 4}};
  const Vector3 corners[4] = {w.here[0], w.here[1], w.previous[0], w.previous[1]};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(corners[i].x, expected[i][0], 1e-5);
    EXPECT_NEAR(corners[i].y, expected[i][1], 1e-5);
    EXPECT_NEAR(corners[i].z, expected[i][2], 1e-5);
  }
  // BuildRibbon also hands all four points to the follower.
  EXPECT_EQ(route.GetFollower().GetCount(), 4);
}

TEST(RouteTest, ADamagedWaypointRecordEntersNothing) {
  Route route;
  RecordWriter record;
  ObjectRecords::WriteWayPoint(record, 0, {1, 0, 1});
  // Cutting 4 bytes off the body makes the read fail, and the route keeps no waypoint and no
  // marker path.
  RecordReader cut(record.Bytes().data() + 6, record.Size() - 10);
  EXPECT_FALSE(route.LoadWayPoint(cut));
  EXPECT_EQ(route.GetCount(), 0);
  EXPECT_STREQ(route.GetMarkerModelPath(), "");
}

TEST(RouteTest, SetRobotPoseTurnsRadiansFromPlusZIntoDegreesFromPlusX) {
  Route route;
  LoadWayPoint(route, 0, 0, 0);
  LoadWayPoint(route, 1, 20, 0);
  route.BuildRibbon();
  // A yaw of pi/2 gives the same error as the table's first case, a heading along +x. A yaw of 0
  // maps to 90 degrees, with the target along +x at -90.
  route.SetRobotPose(5, 0, 1.5707964f);
  EXPECT_NEAR(route.GetHeadingError(), 0.00265f, 2e-4);
  route.SetRobotPose(5, 0, 0);  // along +z: 90 degrees, the target lies 90 to the right
  EXPECT_NEAR(route.GetHeadingError(), -90, 1e-3);
}
