/*
 * Pins down ULinearAlgebra's 2D helpers: lines stored as a, b, c with ax + by + c = 0 and b equal
 * to 1 except on vertical lines, signed distances, rounding, intersections, clipping, angles,
 * circles, arcs and the offset helpers. Several helpers work in a y-up frame while points are
 * given in screen coordinates, so expected y values change sign. Integer results are rounded or
 * truncated, and the tables record those outcomes exactly; float results go through
 * EXPECT_FLOAT_EQ's four-ULP tolerance. Arc results are linked lists that Collect frees with
 * DeleteArc.
 */
#include "geometry/ULinearAlgebra.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

using LA = ULinearAlgebra;
using Point = ui::Point;

// Degrees as the class measures them, with pi taken as 3.1415.
const double kDegreesPerRadian = 180.0 / 3.1415;

// Each coefficient is compared within four ULPs.
void ExpectLine(Line2F expected, Line2F actual) {
  EXPECT_FLOAT_EQ(expected.a, actual.a);
  EXPECT_FLOAT_EQ(expected.b, actual.b);
  EXPECT_FLOAT_EQ(expected.c, actual.c);
}

Point2F P(float x, float y) {
  Point2F p;
  p.x = x;
  p.y = y;
  return p;
}

TEST(ULinearAlgebraTest, LineThroughPointsTable) {
  struct Case {
    const char* name;
    float x1, y1, x2, y2;
    Line2F line;
  } cases[] = {
      {"vertical", 2, 3, 2, 7, {1, 0, -2}},
      {"rising", 0, 0, 2, 4, {-2, 1, 0}},
      {"offset", 1, 1, 3, 2, {-0.5f, 1, -0.5f}},
      {"horizontal", 0, 2, 5, 2, {0, 1, -2}},
      {"identical points", 3, 3, 3, 3, {1, 0, -3}},
      // Falling by 10,000,000 over one unit: a = 1e7 is made vertical, c / a.
      {"steep falling", 1, 5, 2, 5 - 1e7f, {1, 0, -10000005.0f / 1e7f}},
      // Rising as steeply: a = -1e7 is kept (the test is one-sided).
      {"steep rising", 1, 5, 2, 5 + 1e7f, {-1e7f, 1, 1e7f - 5}},
      // a = 999999 exactly is not above the limit.
      {"at the limit", 0, 0, 1, -999999, {999999, 1, 0}},
  };
  // The table gives a = -slope and c = slope * x1 - y1: "offset" has slope 0.5, so a = -0.5 and c
  // = 0.5 * 1 - 1 = -0.5; SCOPED_TRACE names the failing case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectLine(c.line, LA::LineThroughPoints(c.x1, c.y1, c.x2, c.y2));
  }
  // The slope is rounded once: rounding the two differences first gives -2.88174605.
  EXPECT_EQ(-2.88174582f,
            LA::LineThroughPoints(-9.99771214f, -7.43751097f, -3.95334816f, 9.98081017f).a);
}

TEST(ULinearAlgebraTest, DistanceToLineIsSigned) {
  const Line2F rising{-2, 1, 0}, vertical{1, 0, -2};
  // Distance is (ax + by + c) / sqrt(a^2 + b^2): at (1, 0) that is -2 / sqrt(5), so the sign tells
  // which side the point is on.
  EXPECT_FLOAT_EQ(-2 / std::sqrt(5.0f), LA::DistanceToLine(rising, 1, 0));
  EXPECT_FLOAT_EQ(1 / std::sqrt(5.0f), LA::DistanceToLine(rising, 0, 1));
  EXPECT_FLOAT_EQ(0, LA::DistanceToLine(rising, 1, 2));
  // For a vertical line the divisor is 1: 5 - 2 = 3.
  EXPECT_FLOAT_EQ(3, LA::DistanceToLine(vertical, 5, 9));
  EXPECT_FLOAT_EQ(-2, LA::DistanceToLine(vertical, 0, 0));
  EXPECT_FLOAT_EQ(-3, LA::DistanceToLineInt(vertical, -1, 4));
  // An integer beyond a float's 24 bits keeps its last unit.
  EXPECT_FLOAT_EQ(1, LA::DistanceToLineInt({1, 0, -16777216}, 16777217, 0));
}

// The brush and hull builders decide sides from the sign of DistanceToLine.
TEST(ULinearAlgebraTest, PointsOfOneSideShareTheSign) {
  // The line through (0, 0) and (4, 4) is -x + y = 0: (0, 3) gives 3 and (1, 5) gives 4, both
  // positive, while (3, 0) gives -3.
  const Line2F line = LA::LineThroughPoints(0, 0, 4, 4);
  EXPECT_GT(LA::DistanceToLine(line, 0, 3) * LA::DistanceToLine(line, 1, 5), 0);
  EXPECT_LT(LA::DistanceToLine(line, 0, 3) * LA::DistanceToLine(line, 3, 0), 0);
}

TEST(ULinearAlgebraTest, PointAndRectConstructors) {
  const Point2F zero;
  EXPECT_EQ(0, zero.x);
  EXPECT_EQ(0, zero.y);
  Point2F p(3, -4);
  EXPECT_EQ(3, p.x);
  EXPECT_EQ(-4, p.y);
  p.Set(7, 8);
  EXPECT_EQ(7, p.x);
  EXPECT_EQ(8, p.y);
  const Rect2F r(1, 2, 3, 4);
  EXPECT_EQ(1, r.left);
  EXPECT_EQ(2, r.top);
  EXPECT_EQ(3, r.right);
  EXPECT_EQ(4, r.bottom);
}

TEST(ULinearAlgebraTest, RoundHalfUpTruncatesNegatives) {
  struct Case {
    double value;
    int rounded;
  } cases[] = {{2.5, 3}, {-2.5, -2}, {2.49, 2}, {-2.7, -2}, {0, 0}, {3, 3}, {0.5, 1}, {-0.4, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.rounded, LA::RoundHalfUp(c.value)) << c.value;
    // The float overload must match the double table.
    EXPECT_EQ(c.rounded, LA::RoundHalfUp(static_cast<float>(c.value))) << c.value;
  }
  // Values no int holds saturate instead of overflowing.
  EXPECT_EQ(INT_MAX, LA::RoundHalfUp(1e20));
  EXPECT_EQ(INT_MIN, LA::RoundHalfUp(-1e20f));
  // NaN maps to 0 rather than to either limit.
  EXPECT_EQ(0, LA::RoundHalfUp(std::nan("")));
}

TEST(ULinearAlgebraTest, SmallHelpers) {
  EXPECT_FLOAT_EQ(6.25f, LA::Square(2.5f));
  EXPECT_FLOAT_EQ(9, LA::Square(-3));
  // A negative tolerance still accepts a 0.0009 difference.
  EXPECT_TRUE(LA::NearlyEqual(1, 1.0009f, -0.001f));
  // A difference equal to the tolerance is rejected: the bound is strict.
  EXPECT_FALSE(LA::NearlyEqual(1, 1.5f, 0.5f));
  // The difference is not rounded to float before the comparison.
  const float justAboveOne = std::nextafter(1.0f, 2.0f);
  // The exact difference 1 + 2^-23 - 2^-30 is just under the tolerance, but rounded to float it
  // would equal 1 + 2^-23 and fail the strict test.
  EXPECT_TRUE(LA::NearlyEqual(justAboveOne, std::ldexp(1.0f, -30), justAboveOne));
  EXPECT_FLOAT_EQ(5, LA::Distance({0, 0}, {3, -4}));
  EXPECT_FLOAT_EQ(5, LA::DistanceF(P(1, 1), P(4, 5)));
  // Integer midpoints truncate toward zero: (1.5, -1.5) becomes (1, -1).
  EXPECT_EQ((Point{1, -1}), LA::Midpoint({0, 0}, {3, -3}));
  const Point2F m = LA::MidpointF(P(0, 0), P(3, -3));
  EXPECT_FLOAT_EQ(1.5f, m.x);
  EXPECT_FLOAT_EQ(-1.5f, m.y);
  // Integer centroid: 5 / 3 gives 1 and 7 / 3 gives 2.
  EXPECT_EQ((Point{1, 2}), LA::Centroid({0, 0}, {2, 3}, {3, 4}));
}

TEST(ULinearAlgebraTest, IntegerLinesAndBisectors) {
  ExpectLine({1, 0, -4}, LA::LineThroughIntPoints({4, 0}, {4, 9}));
  ExpectLine({-2, 1, 0}, LA::LineThroughIntPoints(0, 0, 2, 4));
  // No steep-line step for integer points.
  ExpectLine({10000000, 1, 0}, LA::LineThroughIntPoints(0, 0, 1, -10000000));
  // Bisectors are written in the y-up frame: the midpoint (5, 5) of the screen points is
  // (5, -5) there.
  ExpectLine({-1, 1, 10}, LA::PerpendicularBisector({0, 0}, {10, 10}));
  // A horizontal pair gives the vertical bisector x = 5.
  ExpectLine({1, 0, -5}, LA::PerpendicularBisector({0, 3}, {10, 3}));
  ExpectLine({-1, 1, 10}, LA::PerpendicularBisectorF(P(0, 0), P(10, 10)));
  ExpectLine({1, 0, -5.5f}, LA::PerpendicularBisectorF(P(0, 3), P(11, 3)));
}

TEST(ULinearAlgebraTest, PerpendicularAndParallelThroughAPoint) {
  const Point2F p = P(2, 3);
  // Through (2, 3), perpendicular to slope 2: slope -0.5, so a = 0.5 and c = -0.5 * 2 - 3 = -4.
  ExpectLine({0.5f, 1, -4}, LA::PerpendicularThrough(p, {-2, 1, 0}));
  ExpectLine({1, 0, -2}, LA::PerpendicularThrough(p, {0, 1, -7}));
  ExpectLine({0, 1, -3}, LA::PerpendicularThrough(p, {1, 0, -7}));
  // Same a; c = 2 * 2 - 3 = 1.
  ExpectLine({-2, 1, 1}, LA::ParallelThrough(p, {-2, 1, 0}));
  ExpectLine({1, 0, -2}, LA::ParallelThrough(p, {1, 0, -7}));
}

TEST(ULinearAlgebraTest, LineAtAngleGoesUpOnTheScreen) {
  // 0 degrees: horizontal; about 45 degrees: rising to the right in the y-up frame, so
  // falling in screen y.
  const Line2F flat = LA::LineAtAngle(P(1, 2), 0);
  EXPECT_FLOAT_EQ(0, flat.a);
  EXPECT_FLOAT_EQ(-2, flat.c);
  const Line2F diagonal = LA::LineAtAngle(P(0, 0), 45);
  // EXPECT_NEAR allows for the degree-to-radian conversion not giving a tangent of exactly 1.
  EXPECT_NEAR(1, diagonal.a, 1e-4);
  EXPECT_FLOAT_EQ(1, diagonal.b);
}

TEST(ULinearAlgebraTest, IntersectLines) {
  // x = 2 meets y = 2x at (2, 4).
  EXPECT_EQ((Point{2, 4}), LA::IntersectLines({1, 0, -2}, {-2, 1, 0}));
  // The exact crossing (2.5, -1.5) is rounded half up with truncation: 3 and -1.
  EXPECT_EQ((Point{3, -1}), LA::IntersectLines({1, 0, -2.5f}, {0, 1, 1.5f}));
  // Parallel lines yield the (-1, -1) marker.
  EXPECT_EQ((Point{-1, -1}), LA::IntersectLines({-2, 1, 0}, {-2, 1, 5}));
  const Point2F f = LA::IntersectLinesF({1, 0, -2.5f}, {0, 1, 1.5f});
  EXPECT_FLOAT_EQ(2.5f, f.x);
  EXPECT_FLOAT_EQ(-1.5f, f.y);
}

TEST(ULinearAlgebraTest, PointOnAndBetweenLines) {
  const Line2F low{0, 1, 0}, high{0, 1, -10}, vertical{1, 0, -100};
  // With y = 0, an offset of 0.0005 passes and 0.002 fails, so the tolerance lies between the two.
  EXPECT_TRUE(LA::IsPointOnLine(low, 3, 0.0005f));
  EXPECT_FALSE(LA::IsPointOnLine(low, 3, 0.002f));
  struct Case {
    const char* name;
    Line2F l1, l2;
    float x, y;
    bool between;
  } cases[] = {
      {"between", low, high, 5, 5, true},
      {"outside", low, high, 5, 20, false},
      {"on the first", low, high, 3, 0, true},
      {"same line, off it", low, low, 5, 5, false},
      {"a vertical line accepts anything", vertical, high, 5, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.between, LA::IsBetweenLines(c.l1, c.l2, c.x, c.y));
  }
}

TEST(ULinearAlgebraTest, AnglesAreMeasuredYUp) {
  const double diagonal = std::atan(1.0) * kDegreesPerRadian;
  // Taking pi as 3.1415 makes this slightly above 90, so the table uses these computed values
  // rather than round numbers.
  const double quarter = std::acos(0.0) * kDegreesPerRadian;
  struct Case {
    Point p;
    double angle;
  } cases[] = {
      {{10, 0}, 0},
      {{-10, 0}, 180},
      {{10, -10}, diagonal},
      {{-10, -10}, 180 - diagonal},
      {{-10, 10}, 180 + diagonal},
      {{10, 10}, 360 - diagonal},
      {{0, -10}, quarter},
      {{0, 10}, 360 - quarter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    // Screen y grows downward: (10, -10) lies up and right, about 45 degrees, and (0, 10) lies
    // below, near 270.
    EXPECT_NEAR(c.angle, LA::AngleOf(c.p, {0, 0}), 1e-9);
    // Shifting both points by 0.5 leaves their difference unchanged, so the float version must
    // agree with the integer one.
    EXPECT_NEAR(c.angle, LA::AngleOfF(P(c.p.x + 0.5f, c.p.y + 0.5f), P(0.5f, 0.5f)), 1e-9);
  }
}

TEST(ULinearAlgebraTest, RotateAbout) {
  // A positive angle turns counter-clockwise in the y-up frame, so (110, 100) moves up on the
  // screen to (100, 90).
  EXPECT_EQ((Point{100, 90}), LA::RotateAbout({110, 100}, {100, 100}, 90));
  EXPECT_EQ((Point{90, 100}), LA::RotateAbout({110, 100}, {100, 100}, 180));
  // Negative results truncate: 0 - 9.99999 gives -9.
  EXPECT_EQ((Point{0, -9}), LA::RotateAbout({10, 0}, {0, 0}, 90));
  const Point2F f = LA::RotateAboutF(P(110, 100), P(100, 100), 90);
  EXPECT_NEAR(100, f.x, 1e-3);
  EXPECT_NEAR(90, f.y, 1e-3);
}

TEST(ULinearAlgebraTest, RectanglesAndBounds) {
  // Edges count as inside.
  EXPECT_TRUE(LA::PointInRect(0, 10, 0, 0, 10, 10));
  EXPECT_FALSE(LA::PointInRect(11, 5, 0, 0, 10, 10));
  // Against a right edge of 10, x = 10.9 is accepted and 11.1 rejected.
  EXPECT_TRUE(LA::PointFInRect(P(10.9f, 0.5f), 0, 0, 10, 10));
  EXPECT_FALSE(LA::PointFInRect(P(11.1f, 0.5f), 0, 0, 10, 10));
  const Rect2F r(0, 0, 10, 10);
  // The float check allows a margin between 0.0005 and 0.002 on each edge.
  EXPECT_TRUE(LA::PointInRect2F(-0.0005f, 10.0005f, r));
  EXPECT_FALSE(LA::PointInRect2F(-0.002f, 5, r));
  EXPECT_FALSE(LA::PointInRect2F(5, 10.002f, r));

  // top takes the smallest y and bottom the largest.
  const Rect2F b = LA::BoundsOf(P(3, -1), P(-2, 4), P(0, 7), P(5, 0));
  EXPECT_EQ(-2, b.left);
  EXPECT_EQ(5, b.right);
  EXPECT_EQ(-1, b.top);
  EXPECT_EQ(7, b.bottom);
  Rect2F grown = LA::BoundsOf(P(0, 0), P(1, 1));
  LA::ExtendRect(grown, P(-3, 0.5f), P(0.5f, 9));
  EXPECT_EQ(-3, grown.left);
  EXPECT_EQ(9, grown.bottom);
  EXPECT_EQ((ui::Rect{-2, -1, 5, 7}), LA::BoundsOfInt({3, -1}, {-2, 4}, {0, 7}, {5, 0}));
}

TEST(ULinearAlgebraTest, CellSideLines) {
  // Sides numbered 0 left, 1 top, 2 right, 3 bottom, for the rectangle 10, 20, 30, 40.
  ExpectLine({0, 1, -20}, LA::CellSideLine(10, 20, 30, 40, 1));
  ExpectLine({1, 0, -30}, LA::CellSideLine(10, 20, 30, 40, 2));
  ExpectLine({0, 1, -40}, LA::CellSideLine(10, 20, 30, 40, 3));
  ExpectLine({1, 0, -10}, LA::CellSideLine(10, 20, 30, 40, 0));
}

TEST(ULinearAlgebraTest, ExitPointFromCells) {
  // Cells (1, 1) to (2, 1): the rectangle (0, 0, 201, 101).
  EXPECT_EQ((Point{-1, -1}), LA::ExitPointFromCells({50, 50}, {100, 60}, 1, 1, 2, 1));
  EXPECT_EQ((Point{201, 50}), LA::ExitPointFromCells({50, 50}, {300, 50}, 1, 1, 2, 1));
  // The segment drops 150 over 250, so it reaches y = 0 at x = 50 + 50 / 0.6 = 133.3, truncated to
  // 133.
  EXPECT_EQ((Point{133, 0}), LA::ExitPointFromCells({50, 50}, {300, -100}, 1, 1, 2, 1));
  EXPECT_EQ((Point{0, 80}), LA::ExitPointFromCells({50, 80}, {-60, 80}, 1, 1, 2, 1));
}

TEST(ULinearAlgebraTest, SegmentCrossesRect) {
  EXPECT_TRUE(LA::SegmentCrossesRect({-50, 50}, {50, 50}, 0, 0, 100, 100));
  EXPECT_TRUE(LA::SegmentCrossesRect({-50, -50}, {50, 150}, 0, 0, 100, 100));
  EXPECT_FALSE(LA::SegmentCrossesRect({-50, 50}, {-10, 50}, 0, 0, 100, 100));
  EXPECT_FALSE(LA::SegmentCrossesRect({150, -50}, {250, 50}, 0, 0, 100, 100));
}

TEST(ULinearAlgebraTest, ClipSegmentToRectTable) {
  // The rectangle is 100 x 50; segments are relative to its corner.
  struct Case {
    const char* name;
    int in[4], out[4];
  } cases[] = {
      {"inside", {10, 10, 90, 40}, {10, 10, 90, 40}},
      {"beyond the left side", {-10, 5, -5, 40}, {-1, -1, -1, -1}},
      {"beyond the bottom", {10, 60, 90, 70}, {-1, -1, -1, -1}},
      {"across", {-50, 25, 150, 25}, {0, 25, 100, 25}},
      {"one end inside", {50, 25, 150, 25}, {50, 25, 100, 25}},
      {"vertical", {50, -20, 50, 80}, {50, 0, 50, 50}},
      {"through a corner", {-10, -10, 60, 60}, {0, 0, 50, 50}},
      {"cutting a corner", {-20, 30, 30, -20}, {0, 10, 10, 0}},
      {"passing a corner", {-20, 10, 10, -20}, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The integer overload clips its four arguments in place, so the table values are copied
    // first.
    int x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
    LA::ClipSegmentToRect(100, 100, 200, 150, x1, y1, x2, y2);
    EXPECT_EQ((std::vector<int>{c.out[0], c.out[1], c.out[2], c.out[3]}),
              (std::vector<int>{x1, y1, x2, y2}));
    Point p1{c.in[0], c.in[1]}, p2{c.in[2], c.in[3]};
    LA::ClipSegmentToRect(100, 100, 200, 150, p1, p2);
    // The point overload must produce exactly what the integer overload did.
    EXPECT_EQ((Point{x1, y1}), p1);
    EXPECT_EQ((Point{x2, y2}), p2);
  }
}

TEST(ULinearAlgebraTest, ParallelSegmentPicksTheNearerOrTheFarSide) {
  struct Case {
    const char* name;
    Point p, q, ref;
    bool far;
    Point outP, outQ;
  } cases[] = {
      {"vertical, near", {0, 0}, {0, 10}, {20, 5}, false, {5, 0}, {5, 10}},
      {"vertical, far", {0, 0}, {0, 10}, {20, 5}, true, {-5, 0}, {-5, 10}},
      {"horizontal, near", {0, 0}, {10, 0}, {5, -20}, false, {0, -5}, {10, -5}},
      {"diagonal, near", {0, 0}, {10, -10}, {100, 100}, false, {3, 3}, {13, -6}},
      {"diagonal, far", {0, 0}, {10, -10}, {100, 100}, true, {-3, -3}, {6, -13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point outP, outQ;
    // The offset is 5 along the unit normal: for the diagonal that is 3.54 per axis, truncated
    // toward zero, so (10, -10) goes to (13, -6) on the near side and to (6, -13) on the far side.
    LA::ParallelSegment(c.p, c.q, outP, outQ, c.ref, c.far, 5);
    EXPECT_EQ(c.outP, outP);
    EXPECT_EQ(c.outQ, outQ);
  }
}

TEST(ULinearAlgebraTest, CircleThroughPoints) {
  const LA::Circle circle = LA::CircleThroughPoints({100, 50}, {150, 100}, {100, 150});
  EXPECT_EQ((Point{100, 100}), circle.centre);
  EXPECT_EQ(50, circle.radius);
  const LA::Circle origin = LA::CircleThroughPoints({0, 10}, {10, 0}, {0, -10});
  EXPECT_EQ((Point{0, 0}), origin.centre);
  EXPECT_EQ(10, origin.radius);

  Point dir;
  // Padding adds 5 to the radius; dir returns the padded radius along x.
  const LA::Circle padded =
      LA::CircleThroughPointsPadded({100, 50}, {150, 100}, {100, 150}, 5, dir);
  EXPECT_EQ((Point{100, 100}), padded.centre);
  EXPECT_EQ(55, padded.radius);
  EXPECT_EQ((Point{55, 0}), dir);
}

TEST(ULinearAlgebraTest, LineCircleIntersectionTable) {
  struct Case {
    const char* name;
    Line2F line;
    int cx, cy, r, refX, refY;
    Point hit;
  } cases[] = {
      {"horizontal, right", {0, 1, 0}, 0, 0, 10, 8, 1, {10, 0}},
      {"horizontal, left", {0, 1, 0}, 0, 0, 10, -8, 0, {-10, 0}},
      {"vertical", {1, 0, -6}, 0, 0, 10, 0, 100, {6, 8}},
      {"diagonal", {-1, 1, 0}, 0, 0, 10, 10, 10, {7, 7}},
      {"diagonal, other end", {-1, 1, 0}, 0, 0, 10, -10, -10, {-7, -7}},
      {"off the origin", {0, 1, -20}, 10, 20, 5, 100, 20, {15, 20}},
      {"tie takes the second root", {0, 1, -20}, 10, 20, 5, 10, 20, {5, 20}},
      {"miss", {0, 1, -100}, 0, 0, 10, 0, 0, {-1, -1}},
      {"diagonal miss", {-1, 1, -50}, 0, 0, 10, 0, 0, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Of the two crossings, the one nearer the reference point is returned; on a tie the second
    // root wins, and a miss gives (-1, -1). On the diagonal, 10 / sqrt(2) = 7.07 becomes 7.
    EXPECT_EQ(c.hit, LA::LineCircleIntersection(c.line, c.cx, c.cy, c.r, c.refX, c.refY));
  }
}

// The list is freed before returning, so head must not be used afterwards.
std::vector<Point> Collect(ArcPointNode* head) {
  std::vector<Point> points;
  for (const ArcPointNode* node = head; node; node = node->next) points.push_back({node->x, node->y});
  LA::DeleteArc(head);
  return points;
}

TEST(ULinearAlgebraTest, ArcThroughPointsListsFromTheLastPoint) {
  // A half circle of radius 10 about (100, 100), over the top of the screen.
  EXPECT_EQ((std::vector<Point>{{90, 100}, {100, 90}, {110, 100}}),
            Collect(LA::ArcThroughPoints({110, 100}, {100, 90}, {90, 100}, 2)));
  EXPECT_EQ((std::vector<Point>{{90, 100}, {93, 93}, {100, 90}, {107, 93}, {110, 100}}),
            Collect(LA::ArcThroughPoints({110, 100}, {100, 90}, {90, 100}, 4)));
  // An almost straight arc (radius above 99000) keeps only its middle point.
  EXPECT_EQ((std::vector<Point>{{2000, 0}, {1000, 1}, {0, 0}}),
            Collect(LA::ArcThroughPoints({0, 0}, {1000, 1}, {2000, 0}, 8)));
}

TEST(ULinearAlgebraTest, OffsetAlongDirectionCarriesItsState) {
  // The state carries dx, dy, the quadrant and the last two points from one call to the next, so
  // call order matters.
  LA::OffsetState s;
  s.dx = 2;
  s.dy = 3;
  Point o1, o2, o3;
  // p1 is a stored point: no exchange of p1 and p2, so o1 and o2 are exchanged. The
  // segment runs up and to the right on the screen: quadrant 1.
  LA::OffsetAlongDirection({0, 0}, {10, -10}, {20, -20}, o1, o2, o3, s, 10);
  EXPECT_EQ((Point{24, -31}), o1);
  EXPECT_EQ((Point{14, -21}), o2);
  EXPECT_EQ((Point{34, -41}), o3);
  EXPECT_EQ(1, s.quadrant);
  EXPECT_EQ((Point{0, 0}), s.previous[0]);
  // These stored points are what the next call compares its p1 against.
  EXPECT_EQ((Point{10, -10}), s.previous[1]);

  // Up and to the left: quadrant 2 negates dy.
  LA::OffsetAlongDirection({10, -10}, {0, -20}, {0, 0}, o1, o2, o3, s, 10);
  EXPECT_EQ(2, s.quadrant);
  EXPECT_EQ(2, s.dx);
  EXPECT_EQ(-3, s.dy);

  // p1 not among the stored points: p1 and p2 are exchanged, o1 and o2 are not.
  LA::OffsetAlongDirection({50, 50}, {0, -20}, {0, 0}, o1, o2, o3, s, 0);
  // With an offset of 0, o1 and o2 are just the exchanged endpoints.
  EXPECT_EQ((Point{0, -20}), o1);
  EXPECT_EQ((Point{50, 50}), o2);
  EXPECT_EQ((Point{0, -20}), s.previous[0]);
  EXPECT_EQ((Point{50, 50}), s.previous[1]);
  // After the exchange the segment runs from (0, -20) down and right to (50, 50), which is
  // quadrant 4 in the y-up frame.
  EXPECT_EQ(4, s.quadrant);
}

TEST(ULinearAlgebraTest, LineSpacingMeasuresAcrossTheLines) {
  // The result is the part of the offset (dx, dy) that lies across the line: (0, 5) on a
  // horizontal line gives 5, and (3, 4) gives 4.
  EXPECT_FLOAT_EQ(5, LA::OffsetLineSpacing(P(0, 0), P(10, 0), 0, 5));
  EXPECT_FLOAT_EQ(4, LA::OffsetLineSpacing(P(0, 0), P(10, 0), 3, 4));
  EXPECT_FLOAT_EQ(5 / std::sqrt(2.0f), LA::OffsetLineSpacing(P(0, 0), P(10, 10), 0, 5));
  EXPECT_FLOAT_EQ(3, LA::OffsetLineSpacing(P(2, 0), P(2, 10), 3, 7));
  EXPECT_FLOAT_EQ(2, LA::LineSpacing(P(0, 0), P(0, 2), P(4, 0), P(9, 2)));
}

TEST(ULinearAlgebraTest, DistanceToSegment) {
  struct Case {
    Point2F p1, p2, x;
    float distance;
  } cases[] = {
      {P(0, 0), P(10, 0), P(5, 3), 3},
      {P(0, 0), P(10, 0), P(-3, 4), 5},
      {P(0, 0), P(10, 0), P(13, 4), 5},
      {P(0, 0), P(0, 10), P(4, 5), 4},
      {P(0, 0), P(10, 10), P(0, 10), std::sqrt(50.0f)},
  };
  // Points beyond an end are measured to that endpoint: (-3, 4) is 5 from (0, 0).
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.distance, LA::DistanceToSegment(c.p1, c.p2, c.x));
}

}  // namespace
