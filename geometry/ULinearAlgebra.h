#pragma once
#include "geometry/ArcPointNode.h"
#include "geometry/Line2F.h"
#include "geometry/Point2F.h"
#include "geometry/Rect2F.h"
#include "platform/ui/Rect.h"

// Plane geometry on float and integer points: lines a x + b y + c = 0, signed distances,
// intersections, angles, circles, arcs, bounding rectangles and clipping. Stateless.
//
// Angles are in degrees and are converted with pi taken as 3.1415. The integer and angle
// operations treat points as screen coordinates (y grows downward) and measure angles in
// a y-up frame: the direction from q to p has dx = p.x - q.x and dy = q.y - p.y, and the
// perpendicular bisectors are written in that frame. A point (-1, -1) means "none".
class ULinearAlgebra {
 public:
  using Point = ui::Point;
  using Rect = ui::Rect;

  struct Circle {
    Point centre;
    int radius = 0;
  };

  // What OffsetAlongDirection carries from one segment to the next.
  struct OffsetState {
    int dx = 0, dy = 0;
    int quadrant = 1;
    Point previous[2];
  };

  virtual ~ULinearAlgebra() = default;

  // The line through two points; a steeply falling line (a > 999999) becomes vertical.
  static Line2F LineThroughPoints(float x1, float y1, float x2, float y2);
  // Signed: positive on the side the normal (a, b) points to.
  static float DistanceToLine(Line2F line, float x, float y);

  static int RoundHalfUp(float value);
  static int RoundHalfUp(double value);
  static float Square(float value);
  static float Square(int value);
  static bool NearlyEqual(float p, float q, float eps);
  static float Distance(Point p, Point q);
  static float DistanceF(Point2F p, Point2F q);
  static Point Midpoint(Point p, Point q);
  static Point2F MidpointF(Point2F p, Point2F q);
  static Point Centroid(Point p1, Point p2, Point p3);

  static Line2F LineThroughIntPoints(Point p, Point q);
  static Line2F LineThroughIntPoints(int x1, int y1, int x2, int y2);
  static float DistanceToLineInt(Line2F line, int x, int y);
  static Line2F PerpendicularBisector(Point p, Point q);
  static Line2F PerpendicularBisectorF(Point2F p, Point2F q);
  static Line2F PerpendicularThrough(Point2F p, Line2F line);
  static Line2F ParallelThrough(Point2F p, Line2F line);
  static Line2F LineAtAngle(Point2F p, float angle);
  // Rounded; (-1, -1) for parallel lines.
  static Point IntersectLines(Line2F l1, Line2F l2);
  static Point2F IntersectLinesF(Line2F l1, Line2F l2);
  static bool IsPointOnLine(Line2F line, float x, float y);
  static bool IsBetweenLines(Line2F l1, Line2F l2, float x, float y);

  // Direction from q to p in [0, 360).
  static double AngleOf(Point p, Point q);
  static double AngleOfF(Point2F p, Point2F q);
  // p turned about q by delta degrees.
  static Point RotateAbout(Point p, Point q, double delta);
  static Point2F RotateAboutF(Point2F p, Point2F q, double delta);

  static bool PointInRect(int x, int y, int left, int top, int right, int bottom);
  static bool PointFInRect(Point2F p, int left, int top, int right, int bottom);
  static bool PointInRect2F(float x, float y, Rect2F r);
  static Rect2F BoundsOf(Point2F p, Point2F q);
  static Rect2F BoundsOf(Point2F p1, Point2F p2, Point2F p3, Point2F p4);
  static Rect BoundsOfInt(Point p, Point q);
  static Rect BoundsOfInt(Point p1, Point p2, Point p3, Point p4);
  static void ExtendRect(Rect2F& r, Point2F p, Point2F q);

  // side 1 top, 2 right, 3 bottom, anything else left.
  static Line2F CellSideLine(int left, int top, int right, int bottom, int side);
  // Where the line p1 p2 leaves the block of 100-unit cells (numbered from 1); (-1, -1)
  // when both points are inside.
  static Point ExitPointFromCells(Point p1, Point p2, int col1, int row1, int col2, int row2);
  static bool SegmentCrossesRect(Point p1, Point p2, int left, int top, int right, int bottom);
  // Clips a segment given relative to the rectangle's corner to (0, 0, width, height);
  // all four -1 when nothing of it is left.
  static void ClipSegmentToRect(int left, int top, int right, int bottom, int& x1, int& y1,
                                int& x2, int& y2);
  static void ClipSegmentToRect(int left, int top, int right, int bottom, Point& p1, Point& p2);
  // The copy of p q moved by offset to one side: the one nearer to ref, or with far the
  // other one.
  static void ParallelSegment(Point p, Point q, Point& outP, Point& outQ, Point ref, bool far,
                              int offset);

  static Circle CircleThroughPoints(Point p1, Point p2, Point p3);
  // The circle with its radius grown by pad; dir points from the centre towards p2.
  static Circle CircleThroughPointsPadded(Point p1, Point p2, Point p3, int pad, Point& dir);
  // The intersection nearer to (refX, refY); (-1, -1) when the line misses the circle.
  static Point LineCircleIntersection(Line2F line, int cx, int cy, int r, int refX, int refY);
  // The arc from p1 through p2 to p3 as n + 1 points, listed from p3 back to p1.
  static ArcPointNode* ArcThroughPoints(Point p1, Point p2, Point p3, int n);
  static void DeleteArc(ArcPointNode* head);
  static void OffsetAlongDirection(Point p1, Point p2, Point p3, Point& o1, Point& o2,
                                   Point& o3, OffsetState& s, int scale);

  // The distance between the lines p1 p3 and p2 p4, measured across p1 p3.
  static float LineSpacing(Point2F p1, Point2F p2, Point2F p3, Point2F p4);
  // The spacing between the line p q and its copy moved by (dx, dy).
  static float OffsetLineSpacing(Point2F p, Point2F q, float dx, float dy);
  static float DistanceToSegment(Point2F p1, Point2F p2, Point2F x);
};
