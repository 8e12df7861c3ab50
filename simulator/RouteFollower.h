#pragma once

#include "geometry/Line2F.h"
#include "geometry/Point2F.h"

// Steers along a closed route of up to 100 points in the x-z plane: it drops the robot onto
// its current segment, looks 8 units further along it and reports the heading error toward
// that point. Headings are degrees counter-clockwise from +x.
class RouteFollower {
 public:
  static constexpr int kMaxPoints = 100;
  static constexpr float kLookAhead = 8.0f;

  RouteFollower() = default;
  virtual ~RouteFollower() = default;

  // Forgets the points and goes back to the first segment.
  void Reset();
  void SetPoint(int index, float x, float z);
  void SetCount(int count);
  void SetRobot(float x, float z, float headingDegrees);

  // The look-ahead point, passing on to the next segments while it lies beyond the current
  // one's end. After going once round the whole route it settles on the end of the current
  // segment. False without a route (fewer than two points).
  bool GetTarget(float* x, float* z);
  // Degrees from the robot's heading to the target, in -180 .. 180; 0 without a route.
  float GetHeadingError();

  // Plane geometry on (x, z); a line is a x + b z + c = 0.
  // The line through two points: vertical (1, 0, -x0) when x0 = x1, and when a steeply
  // falling line's a passes 999999.
  static Line2F LineThroughPoints(float x0, float z0, float x1, float z1);
  // The line through (x, z) at right angles to `line`.
  static Line2F PerpendicularThrough(float x, float z, Line2F line);
  static Point2F IntersectLines(Line2F line1, Line2F line2);
  // The point `distance` from (x0, z0) toward (x1, z1).
  static Point2F PointAlong(float distance, float x0, float z0, float x1, float z1);
  static float Distance(float x0, float z0, float x1, float z1);

  int GetCurrent() const { return current_; }
  int GetCount() const { return count_; }
  Point2F GetFoot() const { return foot_; }
  Point2F GetTargetPoint() const { return target_; }

 private:
  Point2F target_;
  Point2F foot_;
  int current_ = 0;
  Point2F points_[kMaxPoints];
  int count_ = 0;
  float robotX_ = 0;
  float robotZ_ = 0;
  float robotHeading_ = 0;
};
