#include "scene/CsgWeld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

using Point = std::array<double, 3>;

Point PointOf(const BspVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

bool SamePosition(const BspVertex& a, const BspVertex& b) {
  return a.position[0] == b.position[0] && a.position[1] == b.position[1] && a.position[2] == b.position[2];
}

// One edge of a polygon, from corner a to corner b.
struct Edge {
  BspVertex a, b;
};

// Where p lies along the line of a b (0 at a, 1 at b), and how far off it (squared).
double Along(const Point& p, const Point& a, const Point& b, double* off2) {
  const Point d = Minus(b, a);
  const Point q = Minus(p, a);
  const double t = Dot(q, d) / Dot(d, d);
  const Point off = {q[0] - t * d[0], q[1] - t * d[1], q[2] - t * d[2]};
  *off2 = Dot(off, off);
  return t;
}

// The part of the edge a b that the other edge c d covers running the other way, staying
// within on of the edge's line over that part (from, to in 0..1); false when none.
bool Opposite(const Point& a, const Point& b, const Point& c, const Point& d, double on, double* from,
              double* to) {
  double offC, offD;
  const double tc = Along(c, a, b, &offC);
  const double td = Along(d, a, b, &offD);
  if (!(td < tc)) return false;
  *from = std::max(0.0, td);
  *to = std::min(1.0, tc);
  if (!(*from < *to)) return false;
  const Point ab = Minus(b, a);
  for (double t : {*from, *to}) {
    const double s = (tc - t) / (tc - td);
    const Point p = {c[0] + s * (d[0] - c[0]), c[1] + s * (d[1] - c[1]), c[2] + s * (d[2] - c[2])};
    const Point q = Minus(p, a);
    const double u = Dot(q, ab) / Dot(ab, ab);
    const Point off = {q[0] - u * ab[0], q[1] - u * ab[1], q[2] - u * ab[2]};
    if (Dot(off, off) > on * on) return false;
  }
  return true;
}

// A part of an edge (from, to in 0..1) that another edge, running the other way, covers.
struct Part {
  double from, to;
  const Edge* by;
  bool operator<(const Part& other) const { return from < other.from; }
};

// The parts of the edge a b that edges running the other way along its line, within on of
// it, cover; in order of where they start.
std::vector<Part> Cover(const Point& a, const Point& b, const std::vector<Edge>& edges, double on) {
  std::vector<Part> cover;
  for (const Edge& other : edges) {
    double from, to;
    if (Opposite(a, b, PointOf(other.a), PointOf(other.b), on, &from, &to)) cover.push_back({from, to, &other});
  }
  std::sort(cover.begin(), cover.end());
  return cover;
}

// How much of the edge's length on stands for along it.
double Slack(const Point& a, const Point& b, double on) { return on / std::sqrt(Dot(Minus(b, a), Minus(b, a))); }

// Whether edges running the other way along the edge's line, within on of it, cover it
// whole.
bool Covered(const Edge& edge, const std::vector<Edge>& edges, double on) {
  const Point a = PointOf(edge.a), b = PointOf(edge.b);
  const double slack = Slack(a, b, on);
  double reached = 0;
  for (const Part& part : Cover(a, b, edges, on)) {
    if (part.from > reached + slack) return false;
    reached = std::max(reached, part.to);
  }
  return reached >= 1 - slack;
}

// An edge's corners as a key that orders edges.
using Key = std::array<float, 6>;

Key KeyOf(const BspVertex& a, const BspVertex& b) {
  return {a.position[0], a.position[1], a.position[2], b.position[0], b.position[1], b.position[2]};
}

// Every polygon's edges in turn.
std::vector<Edge> EdgesOf(const std::vector<BrushPolygon>& polygons) {
  std::vector<Edge> edges;
  for (const BrushPolygon& polygon : polygons)
    for (int i = 0; i < polygon.VertexCount(); ++i)
      edges.push_back({polygon.vertices[i], polygon.vertices[(i + 1) % polygon.VertexCount()]});
  return edges;
}

// The edges that no others close. Most edges have a twin running from the same corners the
// other way, found by the key; only the rest are matched piecewise.
std::vector<Edge> OpenEdges(const std::vector<Edge>& edges, double on) {
  std::vector<Key> keys;
  for (const Edge& edge : edges) keys.push_back(KeyOf(edge.a, edge.b));
  std::sort(keys.begin(), keys.end());
  std::vector<Edge> open;
  for (const Edge& edge : edges) {
    if (SamePosition(edge.a, edge.b) || std::binary_search(keys.begin(), keys.end(), KeyOf(edge.b, edge.a))) continue;
    if (!Covered(edge, edges, on)) open.push_back(edge);
  }
  return open;
}

// The first corner met within tolerance of p, or -1.
int Nearby(const std::vector<BspVertex>& corners, const Point& p, double tolerance) {
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point d = Minus(PointOf(corners[i]), p);
    if (Dot(d, d) <= tolerance * tolerance) return static_cast<int>(i);
  }
  return -1;
}

// The ends of open edges, each only once: a corner within tolerance of one met before it is
// left out.
std::vector<BspVertex> Ends(const std::vector<Edge>& open, double tolerance) {
  std::vector<BspVertex> ends;
  for (const Edge& edge : open)
    for (const BspVertex& v : {edge.a, edge.b})
      if (Nearby(ends, PointOf(v), tolerance) < 0) ends.push_back(v);
  return ends;
}

// Drops corners that repeat the one before them; false when fewer than three are left.
bool DropRepeats(BrushPolygon* polygon) {
  std::vector<BspVertex>& v = polygon->vertices;
  std::vector<BspVertex> kept;
  for (size_t i = 0; i < v.size(); ++i)
    if (!SamePosition(v[i], v[(i + 1) % v.size()])) kept.push_back(v[i]);
  v = std::move(kept);
  return v.size() >= 3;
}

// Moves every corner within tolerance of an end onto the first such end, the same for every
// polygon sharing it. A polygon with a moved corner loses repeated corners, and is dropped
// when fewer than three are left.
void Merge(std::vector<BrushPolygon>* polygons, const std::vector<BspVertex>& ends, double tolerance) {
  std::vector<BrushPolygon> kept;
  for (BrushPolygon& polygon : *polygons) {
    bool moved = false;
    for (BspVertex& v : polygon.vertices) {
      const int near = Nearby(ends, PointOf(v), tolerance);
      if (near < 0 || SamePosition(v, ends[near])) continue;
      std::copy(ends[near].position, ends[near].position + 3, v.position);
      moved = true;
    }
    if (!moved || DropRepeats(&polygon)) kept.push_back(std::move(polygon));
  }
  *polygons = std::move(kept);
}

// The corner at the place of at, its other attributes taken at t along the edge a b.
BspVertex Inserted(const BspVertex& a, const BspVertex& b, double t, const BspVertex& at) {
  BspVertex v = a;
  std::copy(at.position, at.position + 3, v.position);
  for (int k = 0; k < 2; ++k) {
    v.uv0[k] = static_cast<float>(a.uv0[k] + t * (b.uv0[k] - a.uv0[k]));
    v.uv1[k] = static_cast<float>(a.uv1[k] + t * (b.uv1[k] - a.uv1[k]));
  }
  return v;
}

// Whether t lies inside one of the covered parts, farther than slack from its ends.
bool InsideCover(const std::vector<Part>& cover, double t, double slack) {
  return std::any_of(cover.begin(), cover.end(),
                     [&](const Part& part) { return part.from + slack < t && t < part.to - slack; });
}

// The corners that may close the open part of the edge a b, in order along it and each only
// once: the ends within tolerance of its line, and the corners of the edges covering the rest
// of it, where the open part begins and ends. A corner beside a part that edges running the
// other way already close belongs to some other crack: put in there it would lift the edge
// off its face and fold the face over its neighbour.
std::vector<BspVertex> Beside(const BspVertex& a, const BspVertex& b, const std::vector<BspVertex>& ends,
                              const std::vector<Edge>& edges, double tolerance, double on) {
  const Point pa = PointOf(a), pb = PointOf(b);
  const std::vector<Part> cover = Cover(pa, pb, edges, on);
  const double slack = Slack(pa, pb, on);
  std::vector<BspVertex> candidates = ends;
  for (const Part& part : cover) candidates.insert(candidates.end(), {part.by->a, part.by->b});
  std::vector<std::pair<double, BspVertex>> found;
  for (const BspVertex& c : candidates) {
    double off2;
    const double t = Along(PointOf(c), pa, pb, &off2);
    if (t > 0 && t < 1 && off2 <= tolerance * tolerance && !SamePosition(c, a) && !SamePosition(c, b) &&
        !InsideCover(cover, t, slack))
      found.emplace_back(t, Inserted(a, b, t, c));
  }
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<BspVertex> out;
  for (const auto& entry : found)
    if (out.empty() || !SamePosition(out.back(), entry.second)) out.push_back(entry.second);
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

}  // namespace

// Ends are made one first; what is still open after that gets the corners beside its open
// part.
void CsgWeld::Close(std::vector<BrushPolygon>* polygons, double tolerance, double on) {
  std::vector<Edge> open = OpenEdges(EdgesOf(*polygons), on);
  if (open.empty()) return;
  const std::vector<BspVertex> ends = Ends(open, tolerance);
  Merge(polygons, ends, tolerance);
  const std::vector<Edge> edges = EdgesOf(*polygons);
  open = OpenEdges(edges, on);
  const std::vector<BspVertex> left = Ends(open, tolerance);
  for (BrushPolygon& polygon : *polygons) SplitEdges(&polygon, open, left, edges, tolerance, on);
}
