/*
 * Follows a closed route in the plane. The geometry helpers pass (x, z) to ULinearAlgebra, with
 * Point2F's y holding z. The points and count are set first and the robot's pose before each
 * query. GetTarget drops the robot onto the current segment and moves the look-ahead distance
 * along it. current_ persists between calls, so progress carries over. GetHeadingError turns the
 * target into an angle and subtracts the heading.
 */
#include "simulator/RouteFollower.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "geometry/ULinearAlgebra.h"

namespace {

// The route follower's own value of 180 / pi.
constexpr double kDegreesPerRadian = 57.29746943134569;

Point2F At(float x, float z) {
  Point2F point;
  point.x = x;
  point.y = z;
  return point;
}

}  // namespace

Line2F RouteFollower::LineThroughPoints(float x0, float z0, float x1, float z1) {
  return ULinearAlgebra::LineThroughPoints(x0, z0, x1, z1);
}

Line2F RouteFollower::PerpendicularThrough(float x, float z, Line2F line) {
  return ULinearAlgebra::PerpendicularThrough(At(x, z), line);
}

Point2F RouteFollower::IntersectLines(Line2F line1, Line2F line2) { return ULinearAlgebra::IntersectLinesF(line1, line2); }

Point2F RouteFollower::PointAlong(float distance, float x0, float z0, float x1, float z1) {
  // When both points coincide, atan2(0, 0) is 0, so the point moves along +x.
  const float angle = std::atan2(z1 - z0, x1 - x0);
  return At(x0 + distance * std::cos(angle), z0 + distance * std::sin(angle));
}

float RouteFollower::Distance(float x0, float z0, float x1, float z1) {
  return ULinearAlgebra::DistanceF(At(x0, z0), At(x1, z1));
}

void RouteFollower::Reset() {
  current_ = 0;
  count_ = 0;
  std::fill(std::begin(points_), std::end(points_), Point2F());
}

void RouteFollower::SetPoint(int index, float x, float z) {
  points_[index].x = x;
  points_[index].y = z;
}

void RouteFollower::SetCount(int count) {
  count_ = std::clamp(count, 0, kMaxPoints);
  // A shrunk route restarts at its first segment.
  if (current_ >= count_) current_ = 0;
}

void RouteFollower::SetRobot(float x, float z, float headingDegrees) {
  robotX_ = x;
  robotZ_ = z;
  robotHeading_ = headingDegrees;
}

bool RouteFollower::GetTarget(float* x, float* z) {
  if (count_ < 2) return false;
  for (int advanced = 0;; ++advanced) {
    const Point2F p0 = points_[current_];
    // The segment after the last point closes the loop. For example, with count 4, current 3 pairs
    // points 3 and 0.
    const Point2F p1 = points_[current_ + 1 == count_ ? 0 : current_ + 1];
    const Line2F line = LineThroughPoints(p0.x, p0.y, p1.x, p1.y);
    foot_ = IntersectLines(line, PerpendicularThrough(robotX_, robotZ_, line));
    // The distance from p0 has no sign: a robot behind p0 looks as far ahead of it.
    const float along = Distance(p0.x, p0.y, foot_.x, foot_.y) + kLookAhead;
    // For example, with p0 (0,0), p1 (10,0) and the robot at (1,3), along is 9 and the target is
    // (9,0). With the robot at (5,3), along is 13 and the follower moves to the next segment.
    if (along <= Distance(p0.x, p0.y, p1.x, p1.y)) {
      target_ = PointAlong(along, p0.x, p0.y, p1.x, p1.y);
      break;
    }
    if (advanced == count_) {
      target_ = p1;
      break;
    }
    current_ = current_ + 1 == count_ ? 0 : current_ + 1;
  }
  *x = target_.x;
  *z = target_.y;
  return true;
}

float RouteFollower::GetHeadingError() {
  float x = 0, z = 0;
  if (!GetTarget(&x, &z)) return 0;
  const float dx = x - robotX_;
  const float dz = z - robotZ_;
  float angle;
  // dx = 0 is handled apart. A target exactly on the robot then gives 270.
  if (dx != 0) {
    const double degrees = std::atan2(double(dz), double(dx)) * kDegreesPerRadian;
    angle = degrees < 0 ? float(degrees) + 360.0f : float(degrees);
  } else {
    angle = dz > 0 ? 90.0f : 270.0f;
  }
  float error = angle - robotHeading_;
  // One correction suffices, since both angles lie in 0..360. For example, angle 10 and heading
  // 350 give -340, which becomes 20.
  if (error > 180) error -= 360;
  if (error < -180) error += 360;
  return error;
}
