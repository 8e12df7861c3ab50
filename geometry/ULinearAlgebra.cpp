/*
 * Plane geometry helpers for points, lines stored as a x + b y + c = 0, rectangles, circles and
 * arcs, in int and float forms, with intermediate sums and products taken in double. Coordinates
 * grow downward in y: angles run counterclockwise as seen on screen because AngleOf, RotateAbout
 * and LineAtAngle negate y, and the perpendicular bisectors are built in the y-negated frame,
 * which CircleThroughPoints undoes. Int results come through RoundHalfUp or Truncate, and
 * kNoPoint, (-1, -1), is returned when lines do not meet or nothing remains. The higher helpers
 * build on the lower ones: circles on bisector intersections, arcs on circles and angles, clipping
 * and cell exits on side lines intersected with a segment's line.
 */
#include "geometry/ULinearAlgebra.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

using Point = ULinearAlgebra::Point;

namespace {

// ToRadians and ToDegrees share this constant, so converting one way and back returns the input up
// to rounding.
constexpr double kPi = 3.1415;
constexpr int kNone = -1;

double ToRadians(double degrees) { return degrees * kPi / 180.0; }
double ToDegrees(double radians) { return radians * 180.0 / kPi; }

// Truncation toward zero that stays defined for values no int can hold: they saturate, and
// NaN gives 0.
int Truncate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(INT_MAX)) return INT_MAX;
  if (value <= double(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

Point2F MakePoint(double x, double y) {
  Point2F p;
  p.x = static_cast<float>(x);
  p.y = static_cast<float>(y);
  return p;
}

Line2F MakeLine(double a, double b, double c) {
  return {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
}

// The line through p with slope s: (-s, 1, p.x s - p.y).
Line2F LineWithSlope(Point2F p, double s) { return MakeLine(-s, 1, double(p.x) * s - p.y); }

// Vertical through x: (1, 0, -x).
Line2F VerticalLine(double x) { return MakeLine(1, 0, -x); }

const Point kNoPoint{kNone, kNone};

// The quarter of the circle an angle in [0, 360) lies in, 1 to 4.
int QuadrantOf(double degrees) {
  if (degrees < 90) return 1;
  if (degrees < 180) return 2;
  if (degrees < 270) return 3;
  return 4;
}

// Signs of (dx, dy) in each quadrant relative to quadrant 1.
int SignX(int quadrant) { return quadrant == 3 || quadrant == 4 ? -1 : 1; }
int SignY(int quadrant) { return quadrant == 2 || quadrant == 3 ? -1 : 1; }

}  // namespace

// Builds y - y1 = m (x - x1) as (-m, 1, x1 m - y1), so b is 1 on every non-vertical line; equal x
// gives the vertical (1, 0, -x1). Example: (0, 0) to (2, 4) gives m = 2 and the line (-2, 1, 0).
Line2F ULinearAlgebra::LineThroughPoints(float x1, float y1, float x2, float y2) {
  if (x2 - x1 == 0.0f) return VerticalLine(x1);
  // The differences stay exact; only the slope is rounded to float.
  const float m = static_cast<float>((double(y2) - y1) / (double(x2) - x1));
  Line2F line = MakeLine(-m, 1, double(x1) * m - y1);
  // A slope below -999999 makes a exceed 999999; dividing through by a rewrites the line as x = x1
  // - y1 / m with b = 0. Steep positive slopes keep the slope form.
  if (line.a > 999999.0f) line = MakeLine(1, 0, double(line.c) / line.a);
  return line;
}

namespace {

// (a x + b y + c) / sqrt(a^2 + b^2), in double.
float SignedDistance(Line2F line, double x, double y) {
  const double numerator = line.a * x + line.b * y + line.c;
  return static_cast<float>(numerator / std::sqrt(double(line.a) * line.a + double(line.b) * line.b));
}

}  // namespace

float ULinearAlgebra::DistanceToLine(Line2F line, float x, float y) {
  return SignedDistance(line, x, y);
}

// Adds 1 to the truncated value only when the fraction is at least 0.5, which only a positive
// value can have: 2.5 gives 3 and 2.4 gives 2, while -2.5 and -2.7 both give -2.
int ULinearAlgebra::RoundHalfUp(float value) {
  const float t = std::trunc(value);
  return Truncate(value - t >= 0.5f ? t + 1 : t);
}

int ULinearAlgebra::RoundHalfUp(double value) {
  const double t = std::trunc(value);
  return Truncate(value - t >= 0.5 ? t + 1 : t);
}

float ULinearAlgebra::Square(float value) { return value * value; }

// The product is formed in double, so 50000 * 50000 does not overflow int.
float ULinearAlgebra::Square(int value) { return static_cast<float>(double(value) * value); }

// The test is strict and ignores the sign of eps, so an eps of 0 makes it false even for equal
// values.
bool ULinearAlgebra::NearlyEqual(float p, float q, float eps) {
  return std::fabs(double(p) - q) < std::fabs(eps);
}

float ULinearAlgebra::Distance(Point p, Point q) {
  const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float ULinearAlgebra::DistanceF(Point2F p, Point2F q) {
  const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// Int halves truncate toward zero: (1, 3) and (2, 4) give (1, 3), and an x sum of -3 gives -1.
Point ULinearAlgebra::Midpoint(Point p, Point q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }

Point2F ULinearAlgebra::MidpointF(Point2F p, Point2F q) {
  return MakePoint((double(p.x) + q.x) / 2, (double(p.y) + q.y) / 2);
}

Point ULinearAlgebra::Centroid(Point p1, Point p2, Point p3) {
  return {(p1.x + p2.x + p3.x) / 3, (p1.y + p2.y + p3.y) / 3};
}

Line2F ULinearAlgebra::LineThroughIntPoints(Point p, Point q) {
  return LineThroughIntPoints(p.x, p.y, q.x, q.y);
}

// Same form as LineThroughPoints, built from int ends, without the steep-slope rewrite.
Line2F ULinearAlgebra::LineThroughIntPoints(int x1, int y1, int x2, int y2) {
  if (x1 == x2) return VerticalLine(x1);
  const float m = static_cast<float>((double(y2) - y1) / (double(x2) - x1));
  return MakeLine(-m, 1, double(x1) * m - y1);
}

float ULinearAlgebra::DistanceToLineInt(Line2F line, int x, int y) {
  // Integers above 2^24 lose digits as floats, so they go to double directly.
  return SignedDistance(line, x, y);
}

// Works with y negated: s is the slope of p q in that frame, k = -1 / s is the slope across it,
// and the line passes through (m.x, -m.y) for the int midpoint m. Example: p (0, 0), q (2, 2) give
// s = -1, k = 1, m (1, 1) and the line (-1, 1, 2), that is y = x - 2 through (1, -1).
Line2F ULinearAlgebra::PerpendicularBisector(Point p, Point q) {
  const Point m = Midpoint(p, q);
  if (p.y == q.y) return VerticalLine(m.x);
  const float s = static_cast<float>((double(p.y) - q.y) / (double(q.x) - p.x));
  const float k = -1.0f / s;
  return MakeLine(-k, 1, double(k) * m.x + m.y);
}

// The same y-negated frame as PerpendicularBisector, with the midpoint kept in float.
Line2F ULinearAlgebra::PerpendicularBisectorF(Point2F p, Point2F q) {
  const Point2F m = MidpointF(p, q);
  if (double(p.y) - q.y == 0.0) return VerticalLine(m.x);
  const float s = static_cast<float>((double(p.y) - q.y) / (double(q.x) - p.x));
  const float k = -1.0f / s;
  return MakeLine(-k, 1, double(k) * m.x + m.y);
}

// Slope b / a through p is perpendicular to the line's slope -a / b; a horizontal line (a = 0)
// gets the vertical through p, and a vertical one (b = 0) gets slope 0. Unlike the bisectors, the
// result stays in the line's own frame.
Line2F ULinearAlgebra::PerpendicularThrough(Point2F p, Line2F line) {
  if (line.a == 0) return VerticalLine(p.x);
  return LineWithSlope(p, line.b / line.a);
}

Line2F ULinearAlgebra::ParallelThrough(Point2F p, Line2F line) {
  if (line.b == 0) return VerticalLine(p.x);
  return LineWithSlope(p, -line.a / line.b);
}

// The angle is in degrees, counterclockwise as seen with y growing downward: the second point lies
// 100 units away along (cos, -sin).
Line2F ULinearAlgebra::LineAtAngle(Point2F p, float angle) {
  const double radians = ToRadians(angle);
  return LineThroughPoints(p.x, p.y, static_cast<float>(p.x + 100 * std::cos(radians)),
                           static_cast<float>(p.y - 100 * std::sin(radians)));
}

// Cramer's rule on a x + b y = -c for both lines; d = 0 means parallel or equal lines. Example: x
// = 3 as (1, 0, -3) and y = 2 as (0, 1, -2) give d = 1 and the point (3, 2).
Point ULinearAlgebra::IntersectLines(Line2F l1, Line2F l2) {
  const double d = double(l1.a) * l2.b - double(l2.a) * l1.b;
  if (d == 0) return kNoPoint;
  return {RoundHalfUp((double(l2.c) * l1.b - double(l1.c) * l2.b) / d),
          RoundHalfUp((double(l1.c) * l2.a - double(l2.c) * l1.a) / d)};
}

Point2F ULinearAlgebra::IntersectLinesF(Line2F l1, Line2F l2) {
  const double d = double(l1.a) * l2.b - double(l2.a) * l1.b;
  return MakePoint((double(l2.c) * l1.b - double(l1.c) * l2.b) / d,
                   (double(l1.c) * l2.a - double(l2.c) * l1.a) / d);
}

// The 0.001 tolerance applies to the line's value, not to the distance, so it scales with a and b.
bool ULinearAlgebra::IsPointOnLine(Line2F line, float x, float y) {
  return NearlyEqual(static_cast<float>(double(line.a) * x + double(line.b) * y), -line.c, 0.001f);
}

// A point on either line counts as between, and identical lines give false. Otherwise opposite
// signs of the signed distances put the point between the lines; equal distances, one distance
// within 0.001 of zero, or a vertical line (b = 0) on either side also count as between.
bool ULinearAlgebra::IsBetweenLines(Line2F l1, Line2F l2, float x, float y) {
  if (IsPointOnLine(l1, x, y) || IsPointOnLine(l2, x, y)) return true;
  if (l1.a == l2.a && l1.b == l2.b && l1.c == l2.c) return false;
  const float d1 = DistanceToLine(l1, x, y), d2 = DistanceToLine(l2, x, y);
  return d1 == d2 || NearlyEqual(d1, 0, 0.001f) || NearlyEqual(d2, 0, 0.001f) || d1 * d2 < 0 ||
         l1.b == 0 || l2.b == 0;
}

namespace {

// Direction of (dx, dy), y up, in degrees in [0, 360).
double AngleOfDelta(double dx, double dy) {
  // Handling dy = 0 first answers the zero vector with 0. After that, atan gives -90 to 90; dx < 0
  // adds 180, and a negative angle with dx > 0 adds 360. Examples: (-1, 1) gives about 135 and (1,
  // -1) about 315.
  if (dy == 0) return dx >= 0 ? 0 : 180;
  const double angle = ToDegrees(std::atan(dy / dx));
  if (dx < 0) return angle + 180;
  return dy < 0 ? angle + 360 : angle;
}

}  // namespace

// The direction from q to p with the screen y flipped: a p straight right of q gives 0, and one
// straight left gives 180.
double ULinearAlgebra::AngleOf(Point p, Point q) {
  return AngleOfDelta(double(p.x) - q.x, double(q.y) - p.y);
}

double ULinearAlgebra::AngleOfF(Point2F p, Point2F q) {
  return AngleOfDelta(double(p.x) - q.x, double(q.y) - p.y);
}

// Turns p about q by delta degrees, counterclockwise on screen, keeping the float distance as the
// radius and rounding with RoundHalfUp.
Point ULinearAlgebra::RotateAbout(Point p, Point q, double delta) {
  const double theta = ToRadians(AngleOf(p, q) + delta);
  const double r = Distance(p, q);
  return {RoundHalfUp(q.x + r * std::cos(theta)), RoundHalfUp(q.y - r * std::sin(theta))};
}

Point2F ULinearAlgebra::RotateAboutF(Point2F p, Point2F q, double delta) {
  const double theta = ToRadians(AngleOfF(p, q) + delta);
  const double r = DistanceF(p, q);
  return MakePoint(q.x + r * std::cos(theta), q.y - r * std::sin(theta));
}

bool ULinearAlgebra::PointInRect(int x, int y, int left, int top, int right, int bottom) {
  return left <= x && x <= right && top <= y && y <= bottom;
}

// Truncating toward zero maps an x in (-1, 0) to 0, so -0.5 lies inside a rect that starts at 0.
bool ULinearAlgebra::PointFInRect(Point2F p, int left, int top, int right, int bottom) {
  return PointInRect(Truncate(p.x), Truncate(p.y), left, top, right, bottom);
}

bool ULinearAlgebra::PointInRect2F(float x, float y, Rect2F r) {
  // Every edge is inclusive with a 0.001 tolerance: x = 10.0005 still lies within a right edge of
  // 10.
  const auto atLeast = [](float v, float bound) { return v >= bound || NearlyEqual(v, bound, 0.001f); };
  return atLeast(x, r.left) && atLeast(r.right, x) && atLeast(y, r.top) && atLeast(r.bottom, y);
}

Rect2F ULinearAlgebra::BoundsOf(Point2F p, Point2F q) {
  Rect2F r;
  r.left = r.right = p.x;
  r.top = r.bottom = p.y;
  ExtendRect(r, p, q);
  return r;
}

Rect2F ULinearAlgebra::BoundsOf(Point2F p1, Point2F p2, Point2F p3, Point2F p4) {
  Rect2F r = BoundsOf(p1, p2);
  ExtendRect(r, p3, p4);
  return r;
}

ULinearAlgebra::Rect ULinearAlgebra::BoundsOfInt(Point p, Point q) {
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

ULinearAlgebra::Rect ULinearAlgebra::BoundsOfInt(Point p1, Point p2, Point p3, Point p4) {
  const Rect a = BoundsOfInt(p1, p2), b = BoundsOfInt(p3, p4);
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

void ULinearAlgebra::ExtendRect(Rect2F& r, Point2F p, Point2F q) {
  for (const Point2F& point : {p, q}) {
    r.left = std::min(r.left, point.x);
    r.right = std::max(r.right, point.x);
    r.top = std::min(r.top, point.y);
    r.bottom = std::max(r.bottom, point.y);
  }
}

// Sides 1 to 3 are top, right and bottom; any other value gives the left side.
Line2F ULinearAlgebra::CellSideLine(int left, int top, int right, int bottom, int side) {
  switch (side) {
    case 1:
      return LineThroughIntPoints(left, top, right, top);
    case 2:
      return LineThroughIntPoints(right, top, right, bottom);
    case 3:
      return LineThroughIntPoints(left, bottom, right, bottom);
    default:
      return LineThroughIntPoints(left, top, left, bottom);
  }
}

// Cells are 100 units square and numbered from 1, so the rect spans x from (col1 - 1) 100 to col2
// 100 + 1, and y likewise from the rows. Example: the single cell (1, 1, 1, 1) spans 0 to 101; p1
// (50, 50) to p2 (150, 50) faces only the right side and gives (101, 50), the faced hit nearest
// p1.
Point ULinearAlgebra::ExitPointFromCells(Point p1, Point p2, int col1, int row1, int col2,
                                         int row2) {
  const int left = (col1 - 1) * 100, top = (row1 - 1) * 100;
  const int right = col2 * 100 + 1, bottom = row2 * 100 + 1;
  if (PointInRect(p1.x, p1.y, left, top, right, bottom) &&
      PointInRect(p2.x, p2.y, left, top, right, bottom)) {
    return kNoPoint;
  }
  // Index 0 is unused. A side is tried only when the move heads toward it, so it is never parallel
  // to the path and always yields a hit; p1 equal to p2 faces no side and gives kNoPoint.
  const bool facing[] = {false, p2.y < p1.y, p2.x > p1.x, p2.y > p1.y, p2.x < p1.x};
  const Line2F path = LineThroughIntPoints(p1, p2);
  Point best = kNoPoint;
  float nearest = 9999999.0f;
  // Top, bottom, right, left: on a tie the side tried first wins.
  for (int side : {1, 3, 2, 4}) {
    if (!facing[side]) continue;
    const Point hit = IntersectLines(CellSideLine(left, top, right, bottom, side), path);
    const float distance = Distance(hit, p1);
    if (distance < nearest) {
      nearest = distance;
      best = hit;
    }
  }
  return best;
}

// A side's hit counts only if it lies in the rect and in the segment's bounding box, which for a
// point on the segment's line means on the segment, up to rounding. The order of the sides does
// not change the answer.
bool ULinearAlgebra::SegmentCrossesRect(Point p1, Point p2, int left, int top, int right,
                                        int bottom) {
  const Line2F path = LineThroughIntPoints(p1, p2);
  const Rect span = BoundsOfInt(p1, p2);
  for (int side : {1, 3, 4, 2}) {
    const Point hit = IntersectLines(CellSideLine(left, top, right, bottom, side), path);
    if (PointInRect(hit.x, hit.y, left, top, right, bottom) &&
        PointInRect(hit.x, hit.y, span.left, span.top, span.right, span.bottom)) {
      return true;
    }
  }
  return false;
}

void ULinearAlgebra::ClipSegmentToRect(int left, int top, int right, int bottom, int& x1,
                                       int& y1, int& x2, int& y2) {
  Point p1{x1, y1}, p2{x2, y2};
  ClipSegmentToRect(left, top, right, bottom, p1, p2);
  x1 = p1.x;
  y1 = p1.y;
  x2 = p2.x;
  y2 = p2.y;
}

void ULinearAlgebra::ClipSegmentToRect(int left, int top, int right, int bottom, Point& p1,
                                       Point& p2) {
  // Points are taken relative to (left, top): the rect tested is 0 to w by 0 to h, and the results
  // stay in that frame. When both ends are inside they are kept; when both lie past the same side,
  // both become kNoPoint.
  const int w = right - left, h = bottom - top;
  if (PointInRect(p1.x, p1.y, 0, 0, w, h) && PointInRect(p2.x, p2.y, 0, 0, w, h)) return;
  if ((p1.x < 0 && p2.x < 0) || (p1.x > w && p2.x > w) || (p1.y < 0 && p2.y < 0) ||
      (p1.y > h && p2.y > h)) {
    p1 = p2 = kNoPoint;
    return;
  }
  const Line2F path = LineThroughIntPoints(p1, p2);
  const Rect2F own = BoundsOf(Point2F(p1.x, p1.y), Point2F(p2.x, p2.y));
  // The sides in order, each with the segment end that stands in for an intersection
  // beyond the segment's own bounds.
  const struct {
    Line2F line;
    Point end;
  } sides[] = {
      {LineThroughIntPoints(0, 0, 0, h), p1.x <= p2.x ? p1 : p2},
      {LineThroughIntPoints(w, 0, w, h), p1.x >= p2.x ? p1 : p2},
      {LineThroughIntPoints(w, 0, 0, 0), p1.y <= p2.y ? p1 : p2},
      {LineThroughIntPoints(w, h, 0, h), p1.y >= p2.y ? p1 : p2},
  };
  Point found[2];
  int count = 0;
  // The first two distinct hits become the new ends; with a single hit p2 keeps its value.
  // Example: w = h = 100, p1 (50, 50), p2 (150, 50): the left hit (0, 50) lies beyond the segment
  // and becomes p1 itself, the top and bottom sides are parallel, and the right side gives (100,
  // 50).
  for (const auto& side : sides) {
    Point hit = IntersectLines(side.line, path);
    // kNoPoint marks a side parallel to the path; hits outside the rect are skipped.
    if (hit == kNoPoint || !PointInRect(hit.x, hit.y, 0, 0, w, h)) continue;
    if (!PointInRect2F(static_cast<float>(hit.x), static_cast<float>(hit.y), own)) hit = side.end;
    // A line through a corner meets two sides there: count the point once.
    if (count == 1 && hit == found[0]) continue;
    found[count++] = hit;
    if (count == 2) break;
  }
  // With no usable hit nothing of the segment remains, so both ends become kNoPoint.
  if (count == 0) {
    p1 = p2 = kNoPoint;
    return;
  }
  p1 = found[0];
  if (count == 2) p2 = found[1];
}

// A vertical segment shifts in x, a horizontal one in y, and any other along the perpendicular at
// AngleOf(q, p) - 90, converted back to y down. Example: p (0, 0), q (0, 10), offset 5, ref (20,
// 5), far false: the plus copy (5, 0), (5, 10) is nearer to ref and is returned. On a tie the plus
// side counts as nearer.
void ULinearAlgebra::ParallelSegment(Point p, Point q, Point& outP, Point& outQ, Point ref,
                                     bool far, int offset) {
  // Shift of the plus side; the minus side moves the other way.
  double shiftX = 0, shiftY = 0;
  if (p.x == q.x) {
    shiftX = offset;
  } else if (p.y == q.y) {
    shiftY = offset;
  } else {
    const double t = ToRadians(AngleOf(q, p) - 90);
    shiftX = offset * std::cos(t);
    shiftY = -offset * std::sin(t);
  }
  const auto moved = [&](Point point, int sign) -> Point {
    return {Truncate(point.x + sign * shiftX), Truncate(point.y + sign * shiftY)};
  };
  const Point plusP = moved(p, 1), plusQ = moved(q, 1);
  const Point minusP = moved(p, -1), minusQ = moved(q, -1);
  const float plusSum = Distance(ref, plusP) + Distance(ref, plusQ);
  const float minusSum = Distance(ref, minusP) + Distance(ref, minusQ);
  const bool plusNearer = plusSum <= minusSum;
  const bool takePlus = far ? !plusNearer : plusNearer;
  outP = takePlus ? plusP : minusP;
  outQ = takePlus ? plusQ : minusQ;
}

// The centre is where the bisectors of p2 p3 and p3 p1 meet; they are built with y negated, so the
// meeting point's y is negated back, and the radius is the truncated distance to p2. Example: (0,
// 0), (2, 2), (4, 0) give the bisectors x + y - 2 = 0 and x = 2, which meet at (2, 0); the centre
// is (2, 0) and the radius 2.
ULinearAlgebra::Circle ULinearAlgebra::CircleThroughPoints(Point p1, Point p2, Point p3) {
  const Point up = IntersectLines(PerpendicularBisector(p2, p3), PerpendicularBisector(p3, p1));
  Circle circle;
  circle.centre = {up.x, -up.y};
  circle.radius = Truncate(Distance(circle.centre, p2));
  return circle;
}

ULinearAlgebra::Circle ULinearAlgebra::CircleThroughPointsPadded(Point p1, Point p2, Point p3,
                                                                 int pad, Point& dir) {
  Circle circle = CircleThroughPoints(p1, p2, p3);
  circle.radius += pad;
  const double theta = ToRadians(AngleOf(p2, circle.centre));
  // dir is the vector of the padded radius pointing from the centre toward p2, in y-down
  // coordinates truncated toward zero.
  dir = {Truncate(circle.radius * std::cos(theta)), Truncate(-circle.radius * std::sin(theta))};
  return circle;
}

namespace {

// The roots of A t^2 + B t + C = 0, larger-sign root first; false when there are none.
bool SolveQuadratic(double a, double b, double c, double (&roots)[2]) {
  // Both callers pass a leading coefficient of at least 1. A zero discriminant, a tangent line,
  // gives two equal roots.
  const double discriminant = b * b - 4 * a * c;
  if (discriminant < 0) return false;
  roots[0] = (-b + std::sqrt(discriminant)) / (2 * a);
  roots[1] = (-b - std::sqrt(discriminant)) / (2 * a);
  return true;
}

}  // namespace

Point ULinearAlgebra::LineCircleIntersection(Line2F line, int cx, int cy, int r, int refX,
                                             int refY) {
  const double a = line.a, b = line.b, c = line.c;
  const double rr = double(r) * r;
  double roots[2];
  Point candidates[2];
  // Returns the meeting point nearer to (refX, refY), taking the second one on a tie. The
  // axis-parallel case reads the line as y = -c or x = -c, which holds when b = 1 or a = 1, as the
  // line builders here make them. Example: centre (0, 0), r 5, line (0, 1, 0) gives (5, 0) and
  // (-5, 0), and ref (3, 1) picks (5, 0).
  if (a == 0 || b == 0) {
    // Horizontal (y = -c) or vertical (x = -c): the free coordinate solves
    // t^2 - 2 ct t + ct^2 - r^2 + (-c - co)^2 = 0, ct the centre along it, co across it.
    const double along = a == 0 ? cx : cy, across = a == 0 ? cy : cx;
    if (!SolveQuadratic(1, -2 * along, along * along - rr + (-c - across) * (-c - across), roots)) {
      return kNoPoint;
    }
    for (int k = 0; k < 2; ++k) {
      candidates[k] = a == 0 ? Point{Truncate(roots[k]), Truncate(-c)}
                             : Point{Truncate(-c), Truncate(roots[k])};
    }
  } else {
    // Putting x = -(b y + c) / a into the circle's equation, with shift = c / a + cx, leaves a
    // quadratic in y.
    const double shift = c / a + cx;
    if (!SolveQuadratic(b * b / (a * a) + 1, shift * 2 * b / a - 2 * cy,
                        shift * shift + double(cy) * cy - rr, roots)) {
      return kNoPoint;
    }
    for (int k = 0; k < 2; ++k) {
      candidates[k] = {Truncate(-(b * roots[k] + c) / a), Truncate(roots[k])};
    }
  }
  const Point ref{refX, refY};
  return Distance(candidates[0], ref) < Distance(candidates[1], ref) ? candidates[0]
                                                                     : candidates[1];
}

namespace {

// Prepends, so a list reads in the reverse order of pushing.
ArcPointNode* Push(ArcPointNode* head, int x, int y) {
  return new ArcPointNode{x, y, head};
}

// Sets the degrees per step so that n steps from a1 end at a3, adding a full turn when the arc
// wraps past 0. The last two cases go counterclockwise when a1 <= a2 and clockwise otherwise; the
// first three also look at where p2 lies relative to p3. Example: a1 0, a2 45, a3 90, n 4 gives
// 22.5.
double ArcStep(double a1, double a2, double a3, Point p2, Point p3, int n) {
  double step;
  if (a2 > a1 && a2 > a3 && p2.x > p3.x && p3.y > p2.y) {
    step = -((360 - a3) + a1) / n;
  } else if (a1 > a2 && a3 > a2 && p2.x > p3.x && p2.y > p3.y) {
    step = (360 - (a1 - a3)) / n;
  } else if (a2 > a1 && a2 > a3 && p2.x > p3.x && p2.y > p3.y) {
    step = -((360 - a3) + a1) / n;
  } else if (a1 <= a2) {
    step = a3 <= a1 ? (360 - (a1 - a3)) / n : (a3 - a1) / n;
  } else {
    step = a3 <= a1 ? -(a1 - a3) / n : -((360 - a3) + a1) / n;
  }
  // A zero step arises only on the clockwise branch with a1 equal to a3, and it becomes a full
  // turn counterclockwise.
  return step == 0 ? 360.0 / n : step;
}

}  // namespace

// Because each point is pushed at the head, the list runs from p3 back to p1: p3, the arc points
// for k = n - 1 down to 1, then p1, with the ends kept exact. The points in between are rounded
// with RoundHalfUp, and DeleteArc frees the list.
ArcPointNode* ULinearAlgebra::ArcThroughPoints(Point p1, Point p2, Point p3, int n) {
  const Point centre = CircleThroughPoints(p1, p2, p3).centre;
  const double r = Distance(centre, p2);
  const double a1 = AngleOf(p1, centre), a2 = AngleOf(p2, centre), a3 = AngleOf(p3, centre);
  ArcPointNode* head = Push(nullptr, p1.x, p1.y);
  // A radius above 99000, which arises from nearly collinear points, leaves just p3, p2 and p1.
  if (r <= 99000) {
    const double step = ArcStep(a1, a2, a3, p2, p3, n);
    for (int k = 1; k < n; ++k) {
      const double t = ToRadians(a1 + k * step);
      head = Push(head, centre.x + RoundHalfUp(r * std::cos(t)),
                  centre.y - RoundHalfUp(r * std::sin(t)));
    }
  } else {
    head = Push(head, p2.x, p2.y);
  }
  return Push(head, p3.x, p3.y);
}

void ULinearAlgebra::DeleteArc(ArcPointNode* head) {
  while (head) delete std::exchange(head, head->next);
}

// Moves the three points by one shared offset across the direction of the pair, with s carrying
// the signs, the quadrant and the last pair from one call to the next. o1 always receives the
// moved original p2 and o2 the moved original p1.
void ULinearAlgebra::OffsetAlongDirection(Point p1, Point p2, Point p3, Point& o1, Point& o2,
                                          Point& o3, OffsetState& s, int scale) {
  // When p1 is neither of the last call's points the pair is exchanged, so the direction runs from
  // p2 to p1.
  const bool swapped = !(p1 == s.previous[0] || p1 == s.previous[1]);
  if (swapped) std::swap(p1, p2);
  const double theta = AngleOf(p2, p1);
  const int quadrant = QuadrantOf(theta);
  // Multiplying by the old and the new quadrant signs, each ±1, changes the signs that belonged to
  // s.quadrant into those of the new quadrant and keeps the magnitudes.
  s.dx *= SignX(s.quadrant) * SignX(quadrant);
  s.dy *= SignY(s.quadrant) * SignY(quadrant);
  s.quadrant = quadrant;
  // Example: theta 0 in quadrant 1 gives phi about 90, so the offset is about (0, -s.dy scale),
  // straight up on screen for a positive s.dy.
  const double phiByQuadrant[] = {90 - theta, theta - 90, 270 - theta, theta - 270};
  const double phi = ToRadians(phiByQuadrant[quadrant - 1]);
  const auto offset = [&](Point p) -> Point {
    return {Truncate(p.x + s.dx * std::cos(phi) * scale),
            Truncate(p.y - s.dy * std::sin(phi) * scale)};
  };
  o1 = offset(p1);
  o2 = offset(p2);
  o3 = offset(p3);
  if (!swapped) std::swap(o1, o2);
  s.previous[0] = p1;
  s.previous[1] = p2;
}

// The distance is measured along the perpendicular to line p1 p3 through the midpoint of p1 p3,
// which gives the gap when the two lines are parallel.
float ULinearAlgebra::LineSpacing(Point2F p1, Point2F p2, Point2F p3, Point2F p4) {
  const Line2F a = LineThroughPoints(p1.x, p1.y, p3.x, p3.y);
  const Line2F b = LineThroughPoints(p2.x, p2.y, p4.x, p4.y);
  // The perpendicular bisector of p1 p3 in the same frame as the two lines.
  const Line2F across = PerpendicularThrough(MidpointF(p1, p3), a);
  return DistanceF(IntersectLinesF(a, across), IntersectLinesF(b, across));
}

// Example: p (0, 0), q (10, 0), dx 3, dy 4 give 4, the part of (dx, dy) across the line.
float ULinearAlgebra::OffsetLineSpacing(Point2F p, Point2F q, float dx, float dy) {
  return LineSpacing(p, MakePoint(double(p.x) + dx, double(p.y) + dy), q,
                     MakePoint(double(q.x) + dx, double(q.y) + dy));
}

// The foot of the perpendicular is used only when it lies within the segment's x and y ranges;
// otherwise the nearer end is used. Example: on (0, 0) to (10, 0), x (5, 3) gives 3, while x (13,
// 4) has its foot outside and gives 5, its distance to (10, 0).
float ULinearAlgebra::DistanceToSegment(Point2F p1, Point2F p2, Point2F x) {
  const Line2F line = LineThroughPoints(p1.x, p1.y, p2.x, p2.y);
  const Point2F foot = IntersectLinesF(line, PerpendicularThrough(x, line));
  const auto within = [](float v, float e1, float e2) {
    return std::min(e1, e2) <= v && v <= std::max(e1, e2);
  };
  if (within(foot.x, p1.x, p2.x) && within(foot.y, p1.y, p2.y)) return DistanceF(foot, x);
  return std::min(DistanceF(p1, x), DistanceF(p2, x));
}
