#pragma once
#include <array>
#include <map>
#include <vector>

#include "scene/BrushPolygon.h"

// The measure of closure that every pass after the clip shares (README.md): the edges of a
// brush's polygons and which parts of them are closed. A part of an edge is closed where edges
// of other polygons run the other way along its line within a distance; pieces of several edges
// may close one edge between them, as where T-junctions are left. Moving a corner moves it in
// every polygon that shares it.
class CsgEdges {
 public:
  using Point = std::array<double, 3>;
  // A corner's position as it is stored.
  using Position = std::array<float, 3>;
  // Corners to move: from each position to another.
  using Moves = std::map<Position, Position>;

  // One edge of a polygon, from corner a to corner b.
  struct Edge {
    BspVertex a, b;
    int polygon = 0;
    int index = 0;  // the edge from corner index to the next one
  };

  // A part of an edge (from, to in 0..1 along it); by is the edge that closes it, if any.
  struct Part {
    double from, to;
    const Edge* by;
    bool operator<(const Part& other) const { return from < other.from; }
  };

  static Point PointOf(const BspVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
  static Position PositionOf(const BspVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
  static bool SamePosition(const BspVertex& a, const BspVertex& b);
  static double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
  static Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
  static Point Cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  }
  // Where p lies along the line of a b (0 at a, 1 at b), and how far off it (squared).
  static double Along(const Point& p, const Point& a, const Point& b, double* off2);
  // The corner t along the edge a b, its position and texture coordinates taken there.
  static BspVertex Between(const BspVertex& a, const BspVertex& b, double t);
  // How much of the edge's length on stands for along it.
  static double Slack(const Point& a, const Point& b, double on);
  // Twice the area vector of a loop of corners (Newell's sum).
  static Point AreaVector(const std::vector<BspVertex>& loop);

  // Drops corners that repeat the one before them; false when fewer than three are left.
  static bool DropRepeats(BrushPolygon* polygon);
  // Moves every corner at a position in moves, the same for every polygon sharing it. A
  // polygon with a moved corner loses repeated corners, and is dropped when fewer than three
  // are left.
  static void Move(std::vector<BrushPolygon>* polygons, const Moves& moves);

  // Every polygon's edges in turn.
  static std::vector<Edge> Of(const std::vector<BrushPolygon>& polygons);
  // The parts of the edge a b that edges running the other way along its line, within on of
  // it, close; in order of where they start. Edges of the polygon the edge belongs to (-1
  // none) close none of it: over a short edge, a neighbouring edge of a sliver stays within on
  // of its line.
  static std::vector<Part> Cover(const Point& a, const Point& b, const std::vector<Edge>& edges, double on,
                                 int polygon = -1);
  // The parts of the edge a b that no edge running the other way closes.
  static std::vector<Part> Gaps(const Point& a, const Point& b, const std::vector<Edge>& edges, double on,
                                int polygon = -1);
  // The total length of the parts of the polygons' edges that no others close.
  static double OpenLength(const std::vector<BrushPolygon>& polygons, double on);
  // The edges with a part no others close. Most edges have a twin running from the same
  // corners the other way; only the rest are matched piecewise.
  static std::vector<Edge> Open(const std::vector<Edge>& edges, double on);
};
