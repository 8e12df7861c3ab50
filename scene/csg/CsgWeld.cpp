#include "scene/csg/CsgWeld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scene/csg/CsgEdges.h"
#include "scene/csg/CsgPlaneTable.h"

namespace {

using Point = CsgEdges::Point;
using Edge = CsgEdges::Edge;
using Part = CsgEdges::Part;
using Moves = CsgEdges::Moves;
constexpr auto PositionOf = CsgEdges::PositionOf;
constexpr auto PointOf = CsgEdges::PointOf;
constexpr auto SamePosition = CsgEdges::SamePosition;

// The first corner met within tolerance of p, or -1.
int Nearby(const std::vector<BspVertex>& corners, const Point& p, double tolerance) {
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point d = CsgEdges::Minus(PointOf(corners[i]), p);
    if (CsgEdges::Dot(d, d) <= tolerance * tolerance) return static_cast<int>(i);
  }
  return -1;
}

// The ends of open edges, each only once: a corner within tolerance of one met before it is
// left out. With reached, only the ends that an open part of their edge reaches within
// tolerance.
std::vector<BspVertex> Ends(const std::vector<Edge>& open, const std::vector<Edge>& edges, double tolerance,
                            double on, bool reached) {
  std::vector<BspVertex> ends;
  for (const Edge& edge : open) {
    const Point a = PointOf(edge.a), b = PointOf(edge.b);
    bool atA = true, atB = true;
    if (reached) {
      const std::vector<Part> gaps = CsgEdges::Gaps(a, b, edges, on, edge.polygon);
      const double reach = CsgEdges::Slack(a, b, tolerance);
      atA = !gaps.empty() && gaps.front().from <= reach;
      atB = !gaps.empty() && gaps.back().to >= 1 - reach;
    }
    for (const BspVertex* v : {atA ? &edge.a : nullptr, atB ? &edge.b : nullptr})
      if (v && Nearby(ends, PointOf(*v), tolerance) < 0) ends.push_back(*v);
  }
  return ends;
}

// Whether the corner is an end of one of the open edges.
bool OnOpenEdge(const BspVertex& corner, const std::vector<Edge>& open) {
  return std::any_of(open.begin(), open.end(),
                     [&](const Edge& edge) { return SamePosition(edge.a, corner) || SamePosition(edge.b, corner); });
}

// Whether the corner at from, moved to to, stays within on of the plane of every polygon it
// belongs to.
bool StaysOnFaces(const std::vector<BrushPolygon>& polygons, const BspVertex& from, const BspVertex& to,
                  double on) {
  return std::all_of(polygons.begin(), polygons.end(), [&](const BrushPolygon& polygon) {
    const bool corner = std::any_of(polygon.vertices.begin(), polygon.vertices.end(),
                                    [&](const BspVertex& v) { return SamePosition(v, from); });
    CsgPlaneTable::Plane plane;
    if (!corner || !CsgPlaneTable::Fit(CsgPlaneTable::Corners(polygon), &plane)) return true;
    return std::fabs(plane.Distance(PointOf(to))) <= plane.thickness + on;
  });
}

// Where each corner within tolerance of an end moves: onto the first such end. A corner on no open
// edge borders no crack: it moves only along its faces, within the rounding of float coordinates of
// their planes. Tilting one through a thin wedge beside it would turn the wedge inside out, and a
// wedge thinner than the closing distance has its other face within that of the corner's planes:
// moved onto a corner of that face, the corner would crush the wedge into a sheet. It moves only
// while the ends that the open parts reach are made one (reached true): onto a far end it closes
// nothing. A corner that moves already, or that one moves onto, stays. Ends that no open part
// reaches (reached false) bound no crack either: one that a corner of an open edge reaches only off
// its faces lies across the thick end of a thin wedge from it, and takes no corner at all.
void Targets(const std::vector<BrushPolygon>& polygons, const std::vector<Edge>& open,
             const std::vector<BspVertex>& ends, double tolerance, double on, bool reached, Moves* moves) {
  const double rounding = CsgPlaneTable(CsgPlaneTable::Magnitude(polygons)).Rounding();
  Moves found;
  std::vector<bool> across(ends.size(), false);
  for (const BrushPolygon& polygon : polygons)
    for (const BspVertex& v : polygon.vertices) {
      const int near = Nearby(ends, PointOf(v), tolerance);
      if (near < 0 || SamePosition(v, ends[near]) || moves->count(PositionOf(v)) || found.count(PositionOf(v)) ||
          std::any_of(moves->begin(), moves->end(), [&](const auto& move) { return move.second == PositionOf(v); }))
        continue;
      const bool onOpen = OnOpenEdge(v, open);
      if (!reached && onOpen && !StaysOnFaces(polygons, v, ends[near], on)) across[near] = true;
      if (onOpen || (reached && StaysOnFaces(polygons, v, ends[near], rounding)))
        found[PositionOf(v)] = PositionOf(ends[near]);
    }
  for (size_t i = 0; i < ends.size(); ++i)
    if (across[i]) std::erase_if(found, [&](const auto& move) { return move.second == PositionOf(ends[i]); });
  moves->insert(found.begin(), found.end());
}

// The corner at the place of at, its other attributes taken at t along the edge a b.
BspVertex Inserted(const BspVertex& a, const BspVertex& b, double t, const BspVertex& at) {
  BspVertex v = CsgEdges::Between(a, b, t);
  std::copy(at.position, at.position + 3, v.position);
  return v;
}

// Whether t lies in one of the open parts, or within slack of one.
bool BesideGap(const std::vector<Part>& gaps, double t, double slack) {
  return std::any_of(gaps.begin(), gaps.end(),
                     [&](const Part& gap) { return gap.from - slack <= t && t <= gap.to + slack; });
}

// A corner that may go into an edge: t along it, off2 its distance from the edge's line
// squared.
struct Near {
  double t, off2;
  BspVertex corner;
};

// The corners that may close the open part of the edge a b, in order along it and each only
// once: the ends within tolerance of its line, and the corners of the edges covering the rest
// of it, where the open part begins and ends. A corner beside a part that edges running the
// other way already close, even at the edge's own end, belongs to some other crack: put in
// there it would lift the edge off its face and fold the face over its neighbour, or bend the
// face of a thin wedge onto the corner across its thick end. Of corners at one place along the
// edge only the one nearest its line goes in: two there, one above the other, would bend the
// edge out to the far one and back, a spike of face standing across the face's plane.
std::vector<BspVertex> Beside(const BspVertex& a, const BspVertex& b, const std::vector<BspVertex>& ends,
                              const std::vector<Edge>& edges, double tolerance, double on) {
  const Point pa = PointOf(a), pb = PointOf(b);
  const std::vector<Part> cover = CsgEdges::Cover(pa, pb, edges, on);
  const double slack = CsgEdges::Slack(pa, pb, on);
  const std::vector<Part> gaps = CsgEdges::Gaps(pa, pb, edges, on);
  std::vector<BspVertex> candidates = ends;
  for (const Part& part : cover) candidates.insert(candidates.end(), {part.by->a, part.by->b});
  std::vector<Near> found;
  for (const BspVertex& c : candidates) {
    double off2;
    const double t = CsgEdges::Along(PointOf(c), pa, pb, &off2);
    if (t > 0 && t < 1 && off2 <= tolerance * tolerance && !SamePosition(c, a) && !SamePosition(c, b) &&
        BesideGap(gaps, t, slack))
      found.push_back({t, off2, Inserted(a, b, t, c)});
  }
  std::sort(found.begin(), found.end(), [](const Near& x, const Near& y) { return x.t < y.t; });
  std::vector<Near> kept;
  for (const Near& near : found) {
    if (kept.empty() || kept.back().t + slack < near.t)
      kept.push_back(near);
    else if (near.off2 < kept.back().off2)
      kept.back() = near;
  }
  std::vector<BspVertex> out;
  for (const Near& near : kept) out.push_back(near.corner);
  return out;
}

// Puts into each open edge of the polygon the corners that close its open part.
void SplitEdges(BrushPolygon* polygon, const std::vector<Edge>& open, const std::vector<BspVertex>& ends,
                const std::vector<Edge>& edges, double tolerance, double on) {
  const std::vector<BspVertex>& v = polygon->vertices;
  std::vector<BspVertex> out;
  for (size_t i = 0; i < v.size(); ++i) {
    const BspVertex& a = v[i];
    const BspVertex& b = v[(i + 1) % v.size()];
    out.push_back(a);
    const bool isOpen = std::any_of(open.begin(), open.end(), [&](const Edge& e) {
      return SamePosition(e.a, a) && SamePosition(e.b, b);
    });
    if (!isOpen) continue;
    const std::vector<BspVertex> beside = Beside(a, b, ends, edges, tolerance, on);
    out.insert(out.end(), beside.begin(), beside.end());
  }
  polygon->vertices = std::move(out);
}

// Whether every corner of the polygon lies within on of the line of its longest edge.
bool Needle(const BrushPolygon& polygon, double on) {
  const std::vector<BspVertex>& v = polygon.vertices;
  size_t longest = 0;
  double length = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Point e = CsgEdges::Minus(PointOf(v[(i + 1) % v.size()]), PointOf(v[i]));
    if (CsgEdges::Dot(e, e) <= length) continue;
    longest = i;
    length = CsgEdges::Dot(e, e);
  }
  const Point a = PointOf(v[longest]), b = PointOf(v[(longest + 1) % v.size()]);
  return length > 0 && std::all_of(v.begin(), v.end(), [&](const BspVertex& c) {
           double off2;
           CsgEdges::Along(PointOf(c), a, b, &off2);
           return off2 <= on * on;
         });
}

// Whether the end only sticks out past faces that close each other: every open part of the
// edges it ends, but a needle's, reaches it and is no longer than tolerance. With tips, the
// needles' edges are the ones that count, and the end is none where another edge is open.
bool Overhangs(const std::vector<BrushPolygon>& polygons, const BspVertex& end, const std::vector<Edge>& open,
               const std::vector<Edge>& edges, double tolerance, double on, bool tips) {
  bool overhangs = false;
  for (const Edge& edge : open) {
    const bool atA = SamePosition(edge.a, end);
    if (!atA && !SamePosition(edge.b, end)) continue;
    if (Needle(polygons[edge.polygon], on) != tips) {
      if (tips) return false;
      continue;
    }
    const Point a = PointOf(edge.a), b = PointOf(edge.b);
    const double reach = CsgEdges::Slack(a, b, tolerance);
    for (const Part& gap : CsgEdges::Gaps(a, b, edges, on, edge.polygon)) {
      if (gap.to - gap.from > reach || (atA ? gap.from > 0 : gap.to < 1)) return false;
      overhangs = true;
    }
  }
  return overhangs;
}

// Takes out of ends each one that only overhangs, moving it onto the nearest corner within
// tolerance that is on no open edge, where it stays on its faces. The faces around that corner
// close each other; moved onto the end instead, they would be pulled back over the overhang,
// over faces beside them that were cut where they meet. With tips, only needles' tips count.
Moves Withdraw(const std::vector<BrushPolygon>& polygons, const std::vector<Edge>& open,
               const std::vector<Edge>& edges, std::vector<BspVertex>* ends, double tolerance, double on,
               bool tips) {
  Moves moves;
  std::vector<BspVertex> kept;
  for (const BspVertex& end : *ends) {
    const BspVertex* onto = nullptr;
    double nearest = tolerance;
    if (Overhangs(polygons, end, open, edges, tolerance, on, tips))
      for (const BrushPolygon& polygon : polygons)
        for (const BspVertex& v : polygon.vertices) {
          const Point d = CsgEdges::Minus(PointOf(v), PointOf(end));
          const double distance = std::sqrt(CsgEdges::Dot(d, d));
          if (SamePosition(v, end) || distance > nearest || OnOpenEdge(v, open) ||
              !StaysOnFaces(polygons, end, v, on))
            continue;
          onto = &v;
          nearest = distance;
        }
    if (onto)
      moves[PositionOf(end)] = PositionOf(*onto);
    else
      kept.push_back(end);
  }
  *ends = std::move(kept);
  return moves;
}

// The point t along the segment a b.
Point At(const Point& a, const Point& b, double t) {
  return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
}

// How far the edge that closes the middle of a part of one edge lies from another edge,
// squared.
double Offset(const Edge& closed, const Part& part, const Edge& side) {
  const Point c = PointOf(part.by->a), d = PointOf(part.by->b);
  const Point middle = At(PointOf(closed.a), PointOf(closed.b), (part.from + part.to) / 2);
  double off2;
  const Point by = At(c, d, CsgEdges::Along(middle, c, d, &off2));
  const Point a = PointOf(side.a), b = PointOf(side.b);
  const Point off = CsgEdges::Minus(by, At(a, b, std::clamp(CsgEdges::Along(by, a, b, &off2), 0.0, 1.0)));
  return CsgEdges::Dot(off, off);
}

// The sides of polygon i: its edges longer than on and at least half as long as its longest.
std::vector<Edge> Sides(const std::vector<Edge>& edges, size_t i, double on) {
  auto length2 = [](const Edge& edge) {
    const Point d = CsgEdges::Minus(PointOf(edge.b), PointOf(edge.a));
    return CsgEdges::Dot(d, d);
  };
  double longest2 = 0;
  for (const Edge& edge : edges)
    if (edge.polygon == static_cast<int>(i)) longest2 = std::max(longest2, length2(edge));
  std::vector<Edge> sides;
  for (const Edge& edge : edges)
    if (edge.polygon == static_cast<int>(i) && length2(edge) > on * on && 4 * length2(edge) >= longest2)
      sides.push_back(edge);
  return sides;
}

// Whether a face closing most of one side of polygon i runs along another of its sides, under a
// tenth as far from it as from the side it closes: the polygon lies over that face, or hangs on
// past the seam where that face meets its neighbour, and bounds nothing. Only its sides count,
// not its ends, and only faces that are no needles themselves: near a needle's end, and along
// another needle, any edge passing by lies within on of both sides.
bool Overlaps(const std::vector<BrushPolygon>& polygons, size_t i, double on) {
  const std::vector<Edge> edges = CsgEdges::Of(polygons);
  const std::vector<Edge> sides = Sides(edges, i, on);
  for (const Edge& closed : sides) {
    for (const Part& part : CsgEdges::Cover(PointOf(closed.a), PointOf(closed.b), edges, on, closed.polygon)) {
      if (part.to - part.from <= 0.5 || Needle(polygons[part.by->polygon], on)) continue;
      const double own = Offset(closed, part, closed);
      for (const Edge& side : sides)
        if (side.index != closed.index && 100 * Offset(closed, part, side) < own) return true;
    }
  }
  return false;
}

// Drops polygon i where the brush is closed without it: in a brush closed with it too, only
// where it is a needle that overlaps a face. In a brush it leaves open, any face goes that way:
// edges of other faces already close all of its closed edges, and it bounds nothing.
bool DropNeedle(std::vector<BrushPolygon>* polygons, size_t i, double on, bool closed) {
  if (closed && (!Needle((*polygons)[i], on) || !Overlaps(*polygons, i, on))) return false;
  std::vector<BrushPolygon> without = *polygons;
  without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
  if (!CsgEdges::Open(CsgEdges::Of(without), on).empty()) return false;
  *polygons = std::move(without);
  return true;
}

// Drops each face whose edges are all closed without it, where it left some open, and each
// needle that lies over a face or past its seam with another; the brush is then closed. A needle
// that alone keeps edges open would have its tip welded shut, pulling the corners of broad faces
// around it off their planes. A needle between faces that turn away from it, in a closed brush,
// is the side of a slab thinner than on and stays. True when one went.
bool DropNeedles(std::vector<BrushPolygon>* polygons, double on, bool closed) {
  bool dropped = false;
  size_t i = 0;
  while (i < polygons->size())
    if (DropNeedle(polygons, i, on, closed || dropped)) dropped = true;
    else ++i;
  return dropped;
}

// The number of the open edges that belong to polygon i.
size_t OpenOf(const std::vector<Edge>& open, size_t i) {
  return static_cast<size_t>(
      std::count_if(open.begin(), open.end(), [&](const Edge& edge) { return edge.polygon == static_cast<int>(i); }));
}

// Drops together the faces that leave edges open and open no edge of the others by going, where
// the brush is closed without them all. Two thin caps, each sticking out past the faces it lies
// across, leave edges open one beside the other: neither goes alone, as the other's edges stay
// open, and welding the caps shut would crush the thin wedges they end.
bool DropSpares(std::vector<BrushPolygon>* polygons, const std::vector<Edge>& open, double on) {
  std::vector<bool> spare(polygons->size(), false);
  for (size_t i = 0; i < polygons->size(); ++i) {
    const size_t own = OpenOf(open, i);
    if (own == 0) continue;
    std::vector<BrushPolygon> without = *polygons;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    spare[i] = CsgEdges::Open(CsgEdges::Of(without), on).size() == open.size() - own;
  }
  std::vector<BrushPolygon> kept;
  for (size_t i = 0; i < polygons->size(); ++i)
    if (!spare[i]) kept.push_back((*polygons)[i]);
  if (kept.size() == polygons->size() || !CsgEdges::Open(CsgEdges::Of(kept), on).empty()) return false;
  *polygons = std::move(kept);
  return true;
}

// Moves the corners and finds the edges and the open edges anew.
void Apply(std::vector<BrushPolygon>* polygons, const Moves& moves, std::vector<Edge>* edges,
           std::vector<Edge>* open, double on) {
  CsgEdges::Move(polygons, moves);
  *edges = CsgEdges::Of(*polygons);
  *open = CsgEdges::Open(*edges, on);
}

// Takes the tip of each needle that only sticks out past faces closing each other back onto
// their corner; true when one moved. The cap of a thin wedge, its tip worked out from planes
// crossing at a shallow angle, can end past the corner where the wedge's faces meet. Left open
// there, it would go as a face the brush is closed without, and the wedge, its end closed only
// within the closing distance, would leave a later step's tree one cell for the wedge and the
// space beyond its end, taken for empty or solid as a whole.
bool WithdrawTips(std::vector<BrushPolygon>* polygons, std::vector<Edge>* edges, std::vector<Edge>* open,
                  double tolerance, double on) {
  std::vector<BspVertex> tips = Ends(*open, *edges, tolerance, on, true);
  const Moves moves = Withdraw(*polygons, *open, *edges, &tips, tolerance, on, true);
  if (moves.empty()) return false;
  Apply(polygons, moves, edges, open, on);
  return true;
}

// Makes the ends of the open edges one (with reached, only those their open parts reach).
void JoinEnds(std::vector<BrushPolygon>* polygons, std::vector<Edge>* edges, std::vector<Edge>* open,
              double tolerance, double on, bool reached) {
  if (open->empty()) return;
  std::vector<BspVertex> ends = Ends(*open, *edges, tolerance, on, reached);
  Moves moves = Withdraw(*polygons, *open, *edges, &ends, tolerance, on, false);
  Targets(*polygons, *open, ends, tolerance, on, reached, &moves);
  Apply(polygons, moves, edges, open, on);
}

}  // namespace

// In order: needles' tips that stick out past faces closing each other go back onto their
// corner; needles, then faces that only leave edges open, go where the brush is closed without
// them; the ends that the open parts reach are made one and, where edges are left open, the far
// ends of open edges too (the far corners of an edge open only near its other end bound no crack
// there, and two of them lie within the weld distance across a thin wedge's thick end); what is
// still open then gets the corners beside its open part.
bool CsgWeld::Close(std::vector<BrushPolygon>* polygons, double tolerance, double on) {
  std::vector<Edge> edges = CsgEdges::Of(*polygons);
  std::vector<Edge> open = CsgEdges::Open(edges, on);
  const bool wasOpen = !open.empty();
  if (wasOpen) WithdrawTips(polygons, &edges, &open, tolerance, on);
  // A needle whose going leaves every edge closed goes before any other corner moves.
  if (DropNeedles(polygons, on, open.empty())) return wasOpen;
  if (open.empty()) return wasOpen;
  if (DropSpares(polygons, open, on)) return true;
  for (bool reached : {true, false}) JoinEnds(polygons, &edges, &open, tolerance, on, reached);
  const std::vector<BspVertex> left = Ends(open, edges, tolerance, on, false);
  for (BrushPolygon& polygon : *polygons) SplitEdges(&polygon, open, left, edges, tolerance, on);
  return true;
}
