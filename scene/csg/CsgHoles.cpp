#include "scene/csg/CsgHoles.h"

#include <algorithm>
#include <cmath>

#include "scene/csg/CsgEdges.h"
#include "scene/csg/CsgPlaneTable.h"

namespace {

using Point = CsgEdges::Point;
using Edge = CsgEdges::Edge;
using Moves = CsgEdges::Moves;
constexpr auto PositionOf = CsgEdges::PositionOf;
constexpr auto PointOf = CsgEdges::PointOf;
constexpr auto SamePosition = CsgEdges::SamePosition;

// An open part of an edge, running the way the edge runs; fromCorner and toCorner tell
// whether its ends are corners of the polygon or lie inside the edge.
struct Piece {
  BspVertex from, to;
  int polygon = 0;
  bool fromCorner = true;
  bool toCorner = true;
};

// The border of a hole: pieces in order, each beginning near where the one before ends, or
// (bridged after it) where edges of the brush close the stretch from its end to the next
// one's beginning; the last one is followed by the first. closed: the border goes round.
struct Border {
  std::vector<Piece> pieces;
  std::vector<bool> bridged;
  bool closed = false;
};

// Whether the stretch back from a closed border's last piece to its first is bridged.
bool OnEdge(const Border& border) { return border.closed && border.bridged.back(); }

double Distance(const BspVertex& a, const BspVertex& b) {
  const Point d = CsgEdges::Minus(PointOf(a), PointOf(b));
  return std::sqrt(CsgEdges::Dot(d, d));
}

// The point t along the edge.
BspVertex At(const Edge& edge, double t) {
  if (t <= 0) return edge.a;
  if (t >= 1) return edge.b;
  return CsgEdges::Between(edge.a, edge.b, t);
}

std::vector<Piece> Pieces(const std::vector<Edge>& edges, double on) {
  std::vector<Piece> pieces;
  for (const Edge& edge : CsgEdges::Open(edges, on))
    for (const CsgEdges::Part& gap : CsgEdges::Gaps(PointOf(edge.a), PointOf(edge.b), edges, on, edge.polygon))
      pieces.push_back({At(edge, gap.from), At(edge, gap.to), edge.polygon, gap.from <= 0, gap.to >= 1});
  return pieces;
}

// The unused piece beginning (or with ends, ending) nearest to p, within gap; -1 none.
int Nearest(const std::vector<Piece>& pieces, const std::vector<bool>& used, const BspVertex& p, double gap,
            bool ends) {
  int best = -1;
  double nearest = gap;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const double d = Distance(ends ? pieces[i].to : pieces[i].from, p);
    if (used[i] || d > nearest) continue;
    best = static_cast<int>(i);
    nearest = d;
  }
  return best;
}

bool Closes(const Border& border, double gap) {
  return border.pieces.size() > 1 && Distance(border.pieces.back().to, border.pieces.front().from) <= gap;
}

// Whether edges of the brush close the stretch from the end of one piece of a border to the
// beginning of the next: seen from the face that would cover the hole, it runs from that
// beginning to that end, and edges running the other way along it close it.
bool Bridges(const BspVertex& end, const BspVertex& start, const std::vector<Edge>& edges, double reach,
             double on) {
  return !SamePosition(start, end) && Distance(start, end) <= reach &&
         CsgEdges::Gaps(PointOf(start), PointOf(end), edges, on).empty();
}

// The unused piece nearest to end whose beginning a bridge reaches; -1 none.
int Bridged(const std::vector<Piece>& pieces, const std::vector<bool>& used, const BspVertex& end,
            const std::vector<Edge>& edges, double reach, double on) {
  int best = -1;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (!used[i] && Bridges(end, pieces[i].from, edges, reach, on) &&
        (best < 0 || Distance(pieces[i].from, end) < Distance(pieces[best].from, end)))
      best = static_cast<int>(i);
  return best;
}

// The border through one piece: pieces are added before it and after it while the border
// does not close, and then after it across bridges no longer than reach to further pieces.
Border Follow(const std::vector<Piece>& pieces, std::vector<bool>* used, size_t first,
              const std::vector<Edge>& edges, double gap, double reach, double on) {
  Border border{{pieces[first]}, {false}, false};
  (*used)[first] = true;
  auto add = [&](int next, bool before, bool bridge) {
    (*used)[next] = true;
    border.pieces.insert(before ? border.pieces.begin() : border.pieces.end(), pieces[next]);
    border.bridged.insert(before ? border.bridged.begin() : border.bridged.end() - 1, bridge);
  };
  for (bool ends : {true, false}) {
    while (!Closes(border, gap)) {
      const BspVertex& at = ends ? border.pieces.front().from : border.pieces.back().to;
      const int next = Nearest(pieces, *used, at, gap, ends);
      if (next < 0) break;
      add(next, ends, false);
    }
  }
  border.closed = Closes(border, gap);
  while (!border.closed) {
    const BspVertex& end = border.pieces.back().to;
    // The stretch back to the start may be as long as the hole.
    const double back = Distance(end, border.pieces.front().from);
    if (border.pieces.size() > 1 && Bridges(end, border.pieces.front().from, edges, back, on)) {
      border.closed = true;
      border.bridged.back() = true;
      break;
    }
    int next = Bridged(pieces, *used, end, edges, reach, on);
    if (next < 0) break;
    add(next, false, true);
    while (!(border.closed = Closes(border, gap)) &&
           (next = Nearest(pieces, *used, border.pieces.back().to, gap, false)) >= 0)
      add(next, false, false);
  }
  return border;
}

std::vector<Border> Borders(const std::vector<Piece>& pieces, const std::vector<Edge>& edges, double gap,
                            double reach, double on) {
  std::vector<bool> used(pieces.size(), false);
  std::vector<Border> borders;
  for (size_t first = 0; first < pieces.size(); ++first)
    if (!used[first]) borders.push_back(Follow(pieces, &used, first, edges, gap, reach, on));
  return borders;
}

// Where p lies on the line of a b.
Point Foot(const Point& p, const Point& a, const Point& b) {
  double off2;
  const double t = CsgEdges::Along(p, a, b, &off2);
  return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
}

// The point between the end of piece i of a border and the beginning of the next.
Point Bend(const Border& border, size_t i) {
  const Point end = PointOf(border.pieces[i].to);
  const Point start = PointOf(border.pieces[(i + 1) % border.pieces.size()].from);
  return {(end[0] + start[0]) / 2, (end[1] + start[1]) / 2, (end[2] + start[2]) / 2};
}

// The corners of the face that would cover a border, in its order: the border's the other way
// round.
std::vector<BspVertex> Loop(const Border& border) {
  std::vector<BspVertex> loop;
  for (auto piece = border.pieces.rbegin(); piece != border.pieces.rend(); ++piece) {
    if (loop.empty() || !SamePosition(loop.back(), piece->to)) loop.push_back(piece->to);
    loop.push_back(piece->from);
  }
  return loop;
}

// Whether a border closed by one bridge only bulges off the edges under it: every bend lies
// within gap of the stretch back to its start. A convex face whose corner was rounded past its
// neighbour's edge leaves one.
bool Bulges(const Border& border, double gap) {
  if (!OnEdge(border) || std::count(border.bridged.begin(), border.bridged.end(), true) != 1) return false;
  const Point a = PointOf(border.pieces.front().from), b = PointOf(border.pieces.back().to);
  for (size_t i = 0; i + 1 < border.pieces.size(); ++i) {
    double off2;
    CsgEdges::Along(Bend(border, i), a, b, &off2);
    if (off2 > gap * gap) return false;
  }
  return true;
}

// Joins the ends that meet at each bend of a closed border (where no bridge runs) in their
// midpoint. A border closed by an edge that it only bulges off is pressed onto that edge. A
// border with an end inside an edge is left as it is.
void Join(const Border& border, double gap, Moves* moves) {
  const size_t n = border.pieces.size();
  const bool corners = std::all_of(border.pieces.begin(), border.pieces.end(),
                                   [](const Piece& p) { return p.fromCorner && p.toCorner; });
  if (!border.closed || !corners) return;
  const bool press = Bulges(border, gap);
  const Point a = PointOf(border.pieces.front().from), b = PointOf(border.pieces.back().to);
  for (size_t i = 0; i < n; ++i) {
    if (border.bridged[i]) continue;
    const BspVertex& end = border.pieces[i].to;
    const BspVertex& start = border.pieces[(i + 1) % n].from;
    if (SamePosition(end, start) && !press) continue;
    const Point bend = press ? Foot(Bend(border, i), a, b) : Bend(border, i);
    const std::array<float, 3> to = {static_cast<float>(bend[0]), static_cast<float>(bend[1]),
                                     static_cast<float>(bend[2])};
    (*moves)[PositionOf(end)] = to;
    (*moves)[PositionOf(start)] = to;
  }
}

// Joins corners of a closed border that lie within gap of each other without being one of its
// bends, in their midpoint: one corner worked out twice, on the two sides of an edge of the
// solid that the border runs around.
void JoinTwins(const Border& border, double gap, Moves* moves) {
  if (!border.closed) return;
  std::vector<BspVertex> corners;
  for (const Piece& piece : border.pieces) {
    if (piece.fromCorner) corners.push_back(piece.from);
    if (piece.toCorner) corners.push_back(piece.to);
  }
  for (size_t i = 0; i < corners.size(); ++i)
    for (size_t k = i + 1; k < corners.size(); ++k) {
      if (SamePosition(corners[i], corners[k]) || Distance(corners[i], corners[k]) > gap) continue;
      std::array<float, 3> middle;
      for (int c = 0; c < 3; ++c)
        middle[c] = static_cast<float>((double(corners[i].position[c]) + corners[k].position[c]) / 2);
      moves->emplace(PositionOf(corners[i]), middle);
      moves->emplace(PositionOf(corners[k]), middle);
    }
}

// The total length of the pieces.
double Length(const std::vector<Piece>& pieces) {
  double sum = 0;
  for (const Piece& piece : pieces) sum += Distance(piece.from, piece.to);
  return sum;
}

// The loop split where it passes through a corner twice, each part a simple loop.
std::vector<std::vector<BspVertex>> SimpleLoops(const std::vector<BspVertex>& loop) {
  std::vector<std::vector<BspVertex>> loops;
  std::vector<BspVertex> stack;
  for (const BspVertex& v : loop) {
    const auto again = std::find_if(stack.begin(), stack.end(), [&](const BspVertex& s) { return SamePosition(s, v); });
    if (again == stack.end()) {
      stack.push_back(v);
      continue;
    }
    loops.emplace_back(again, stack.end());
    stack.erase(again + 1, stack.end());
  }
  loops.push_back(std::move(stack));
  return loops;
}

// Cuts a simple loop into triangles turning the way its area vector points, an ear at a time;
// a corner on the line of its neighbours goes without a triangle.
std::vector<std::array<BspVertex, 3>> Triangles(std::vector<BspVertex> loop) {
  std::vector<std::array<BspVertex, 3>> out;
  const Point n = CsgEdges::AreaVector(loop);
  // Seen along the normal's largest axis k, the loop lies in the plane of the next two.
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(n[i]) > std::fabs(n[k])) k = i;
  const int u = (k + 1) % 3, w = (k + 2) % 3;
  const double sign = n[k] < 0 ? -1 : 1;
  auto turn = [&](const BspVertex& a, const BspVertex& b, const BspVertex& c) {
    return sign * ((double(b.position[u]) - a.position[u]) * (double(c.position[w]) - a.position[w]) -
                   (double(b.position[w]) - a.position[w]) * (double(c.position[u]) - a.position[u]));
  };
  auto inside = [&](const BspVertex& p, const BspVertex& a, const BspVertex& b, const BspVertex& c) {
    return turn(a, b, p) > 0 && turn(b, c, p) > 0 && turn(c, a, p) > 0;
  };
  while (loop.size() >= 3) {
    const size_t m = loop.size();
    bool cut = false;
    for (size_t i = 0; i < m && !cut; ++i) {
      const BspVertex& a = loop[(i + m - 1) % m];
      const BspVertex& b = loop[i];
      const BspVertex& c = loop[(i + 1) % m];
      const double t = turn(a, b, c);
      if (t == 0) {
        loop.erase(loop.begin() + i);
        cut = true;
        continue;
      }
      if (t < 0) continue;
      bool empty = true;
      for (size_t j = 0; j < m && empty; ++j)
        if (j != i && j != (i + 1) % m && j != (i + m - 1) % m) empty = !inside(loop[j], a, b, c);
      if (!empty) continue;
      out.push_back({a, b, c});
      loop.erase(loop.begin() + i);
      cut = true;
    }
    if (!cut) break;
  }
  return out;
}

// Whether a simple loop is a sliver to cover: narrower than a hundred gaps and flat within a
// gap.
bool Sliver(const std::vector<BspVertex>& loop, double gap) {
  const Point n = CsgEdges::AreaVector(loop);
  const double twiceArea = std::sqrt(CsgEdges::Dot(n, n));
  double perimeter = 0;
  Point centre = {0, 0, 0};
  for (size_t i = 0; i < loop.size(); ++i) {
    perimeter += Distance(loop[i], loop[(i + 1) % loop.size()]);
    for (int k = 0; k < 3; ++k) centre[k] += loop[i].position[k] / static_cast<double>(loop.size());
  }
  if (!(twiceArea > 0) || twiceArea > CsgPlaneTable::kSliverGaps * gap * perimeter) return false;
  return std::all_of(loop.begin(), loop.end(), [&](const BspVertex& v) {
    return std::fabs(CsgEdges::Dot(CsgEdges::Minus(PointOf(v), centre), n)) <= gap * twiceArea;
  });
}

// Covers a closed border with triangles facing the other way round it.
void Fill(const Border& border, double gap, std::vector<BrushPolygon>* polygons) {
  const BrushPolygon like = (*polygons)[border.pieces.front().polygon];
  for (const std::vector<BspVertex>& simple : SimpleLoops(Loop(border))) {
    if (simple.size() < 3 || !Sliver(simple, gap)) continue;
    for (const auto& triangle : Triangles(simple)) {
      BrushPolygon polygon;
      polygon.vertices.assign(triangle.begin(), triangle.end());
      polygon.textureId = like.textureId;
      polygon.brushId = like.brushId;
      polygon.lightmapIndex = like.lightmapIndex;
      polygon.normal = polygon.ComputeNormal();
      polygons->push_back(std::move(polygon));
    }
  }
}

// Drops the faces that no other face closes any edge of: stray faces that bound nothing, as
// one half of a fin whose other half the step left out. False when there is none.
bool DropLoose(std::vector<BrushPolygon>* polygons, const std::vector<Piece>& pieces) {
  std::vector<int> open(polygons->size(), 0);
  for (const Piece& piece : pieces)
    if (piece.fromCorner && piece.toCorner) ++open[piece.polygon];
  auto loose = [&](size_t i) { return open[i] == (*polygons)[i].VertexCount(); };
  std::vector<BrushPolygon> kept;
  for (size_t i = 0; i < polygons->size(); ++i)
    if (!loose(i)) kept.push_back((*polygons)[i]);
  if (kept.size() == polygons->size()) return false;
  *polygons = std::move(kept);
  return true;
}

}  // namespace

bool CsgHoles::Cover(std::vector<BrushPolygon>* polygons, double gap, double on, size_t* added) {
  std::vector<Edge> edges = CsgEdges::Of(*polygons);
  std::vector<Piece> pieces = Pieces(edges, on);
  if (pieces.empty()) return false;
  if (DropLoose(polygons, pieces)) {
    edges = CsgEdges::Of(*polygons);
    pieces = Pieces(edges, on);
  }
  Moves moves;
  const double reach = CsgPlaneTable::kSliverGaps * gap;
  for (const Border& border : Borders(pieces, edges, gap, reach, on)) Join(border, gap, &moves);
  if (!moves.empty()) {
    CsgEdges::Move(polygons, moves);
    edges = CsgEdges::Of(*polygons);
    pieces = Pieces(edges, on);
  }
  // Twin corners are made one only where that leaves less open.
  Moves twins;
  for (const Border& border : Borders(pieces, edges, gap, reach, on)) JoinTwins(border, gap, &twins);
  if (!twins.empty()) {
    std::vector<BrushPolygon> joined = *polygons;
    CsgEdges::Move(&joined, twins);
    const std::vector<Edge> joinedEdges = CsgEdges::Of(joined);
    std::vector<Piece> left = Pieces(joinedEdges, on);
    if (Length(left) < Length(pieces)) {
      *polygons = std::move(joined);
      edges = joinedEdges;
      pieces = std::move(left);
    }
  }
  const size_t before = polygons->size();
  for (const Border& border : Borders(pieces, edges, on, reach, on))
    if (border.closed) Fill(border, gap, polygons);
  if (added) *added = polygons->size() - before;
  return true;
}
