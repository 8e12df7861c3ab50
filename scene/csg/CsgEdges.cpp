/*
 * Finds where a set of brush polygons fails to close. Each edge is matched against edges of other
 * polygons that run back along it, and the parts left uncovered are gaps. Of lists the edges,
 * Cover and Gaps measure one edge, Open keeps the edges with gaps, and OpenLength totals the gap
 * lengths. Move and DropRepeats snap vertices to new positions and drop the corners this makes
 * coincide, discarding moved polygons left with fewer than three. Along, Slack, Between and
 * AreaVector do the vector work in doubles on the float positions.
 */
#include "scene/csg/CsgEdges.h"

#include <algorithm>
#include <cmath>

namespace {

using Point = CsgEdges::Point;
using Edge = CsgEdges::Edge;

// The part of the edge a b that the other edge c d covers running the other way, staying
// within on of the edge's line over that part (from, to in 0..1); false when none.
bool Opposite(const Point& a, const Point& b, const Point& c, const Point& d, double on, double* from,
              double* to) {
  double offC, offD;
  const double tc = CsgEdges::Along(c, a, b, &offC);
  const double td = CsgEdges::Along(d, a, b, &offD);
  // Only edges running against a b count, with c projecting further along than d: a (0,0,0), b
  // (10,0,0), c (8,0,0), d (2,0,0) give tc 0.8, td 0.2 and a cover from 0.2 to 0.8.
  if (!(td < tc)) return false;
  *from = std::max(0.0, td);
  *to = std::min(1.0, tc);
  // Clamped to the edge; nothing is left when c d lies beyond either end.
  if (!(*from < *to)) return false;
  const Point ab = CsgEdges::Minus(b, a);
  for (double t : {*from, *to}) {
    // s picks the point of c d that projects to t, so both ends of the covered part are checked
    // for distance from the line of a b.
    const double s = (tc - t) / (tc - td);
    const Point p = {c[0] + s * (d[0] - c[0]), c[1] + s * (d[1] - c[1]), c[2] + s * (d[2] - c[2])};
    const Point q = CsgEdges::Minus(p, a);
    const double u = CsgEdges::Dot(q, ab) / CsgEdges::Dot(ab, ab);
    const Point off = {q[0] - u * ab[0], q[1] - u * ab[1], q[2] - u * ab[2]};
    if (CsgEdges::Dot(off, off) > on * on) return false;
  }
  return true;
}

// An edge's corners as a key that orders edges.
using Key = std::array<float, 6>;

// Floats are compared exactly, so only an exactly reversed edge matches.
Key KeyOf(const BspVertex& a, const BspVertex& b) {
  return {a.position[0], a.position[1], a.position[2], b.position[0], b.position[1], b.position[2]};
}

}  // namespace

bool CsgEdges::SamePosition(const BspVertex& a, const BspVertex& b) {
  return a.position[0] == b.position[0] && a.position[1] == b.position[1] && a.position[2] == b.position[2];
}

double CsgEdges::Along(const Point& p, const Point& a, const Point& b, double* off2) {
  const Point d = Minus(b, a);
  const Point q = Minus(p, a);
  // t is 0 at a and 1 at b, and off2 is the squared distance of p from the line.
  const double t = Dot(q, d) / Dot(d, d);
  const Point off = {q[0] - t * d[0], q[1] - t * d[1], q[2] - t * d[2]};
  *off2 = Dot(off, off);
  return t;
}

BspVertex CsgEdges::Between(const BspVertex& a, const BspVertex& b, double t) {
  BspVertex v = a;
  // Positions and both uv sets are interpolated; every other field is taken from a.
  for (int k = 0; k < 3; ++k) v.position[k] = static_cast<float>(a.position[k] + t * (b.position[k] - a.position[k]));
  for (int k = 0; k < 2; ++k) {
    v.uv0[k] = static_cast<float>(a.uv0[k] + t * (b.uv0[k] - a.uv0[k]));
    v.uv1[k] = static_cast<float>(a.uv1[k] + t * (b.uv1[k] - a.uv1[k]));
  }
  return v;
}

double CsgEdges::Slack(const Point& a, const Point& b, double on) {
  // Turns the distance on into the edge's 0..1 parameter: a length of 10 and on 0.01 give 0.001.
  return on / std::sqrt(Dot(Minus(b, a), Minus(b, a)));
}

CsgEdges::Point CsgEdges::AreaVector(const std::vector<BspVertex>& loop) {
  Point n = {0, 0, 0};
  // Sums the cross products of consecutive corners taken from the first; the result is twice the
  // vector area and points along the normal given by the loop's winding.
  const Point origin = PointOf(loop[0]);
  for (size_t i = 0; i < loop.size(); ++i) {
    const Point p = Minus(PointOf(loop[i]), origin);
    const Point q = Minus(PointOf(loop[(i + 1) % loop.size()]), origin);
    n[0] += p[1] * q[2] - p[2] * q[1];
    n[1] += p[2] * q[0] - p[0] * q[2];
    n[2] += p[0] * q[1] - p[1] * q[0];
  }
  return n;
}

bool CsgEdges::DropRepeats(BrushPolygon* polygon) {
  std::vector<BspVertex>& v = polygon->vertices;
  std::vector<BspVertex> kept;
  for (size_t i = 0; i < v.size(); ++i)
    if (!SamePosition(v[i], v[(i + 1) % v.size()])) kept.push_back(v[i]);
  v = std::move(kept);
  return v.size() >= 3;
}

void CsgEdges::Move(std::vector<BrushPolygon>* polygons, const Moves& moves) {
  std::vector<BrushPolygon> kept;
  for (BrushPolygon& polygon : *polygons) {
    bool moved = false;
    for (BspVertex& v : polygon.vertices) {
      // Moves is keyed by exact position, so only corners at exactly that position snap.
      const auto to = moves.find(PositionOf(v));
      if (to == moves.end()) continue;
      std::copy(to->second.begin(), to->second.end(), v.position);
      moved = true;
    }
    // Polygons with no moved corner are kept as they are; moved ones are kept only if three or
    // more corners remain.
    if (!moved || DropRepeats(&polygon)) kept.push_back(std::move(polygon));
  }
  *polygons = std::move(kept);
}

std::vector<Edge> CsgEdges::Of(const std::vector<BrushPolygon>& polygons) {
  std::vector<Edge> edges;
  for (size_t p = 0; p < polygons.size(); ++p) {
    const BrushPolygon& polygon = polygons[p];
    for (int i = 0; i < polygon.VertexCount(); ++i)
      edges.push_back({polygon.vertices[i], polygon.vertices[(i + 1) % polygon.VertexCount()], static_cast<int>(p), i});
  }
  return edges;
}

std::vector<CsgEdges::Part> CsgEdges::Cover(const Point& a, const Point& b, const std::vector<Edge>& edges,
                                            double on, int polygon) {
  std::vector<Part> cover;
  for (const Edge& other : edges) {
    double from, to;
    // Edges of the same polygon never cover each other.
    if (other.polygon == polygon) continue;
    if (Opposite(a, b, PointOf(other.a), PointOf(other.b), on, &from, &to)) cover.push_back({from, to, &other});
  }
  std::sort(cover.begin(), cover.end());
  return cover;
}

std::vector<CsgEdges::Part> CsgEdges::Gaps(const Point& a, const Point& b, const std::vector<Edge>& edges,
                                           double on, int polygon) {
  const double slack = Slack(a, b, on);
  std::vector<Part> gaps;
  double reached = 0;
  for (const Part& part : Cover(a, b, edges, on, polygon)) {
    // A gap is recorded only where it exceeds the slack, so misses within the distance on are
    // ignored.
    if (part.from > reached + slack) gaps.push_back({reached, part.from, nullptr});
    reached = std::max(reached, part.to);
  }
  // The stretch past the last cover is a gap too; with no cover at all, the whole edge from 0 to 1
  // is one gap.
  if (reached < 1 - slack) gaps.push_back({reached, 1, nullptr});
  return gaps;
}

std::vector<Edge> CsgEdges::Open(const std::vector<Edge>& edges, double on) {
  std::vector<Key> keys;
  for (const Edge& edge : edges) keys.push_back(KeyOf(edge.a, edge.b));
  std::sort(keys.begin(), keys.end());
  std::vector<Edge> open;
  for (const Edge& edge : edges) {
    // Zero-length edges, and edges whose exact reverse exists in any polygon, are skipped without
    // the costlier Gaps test.
    if (SamePosition(edge.a, edge.b) || std::binary_search(keys.begin(), keys.end(), KeyOf(edge.b, edge.a))) continue;
    if (!Gaps(PointOf(edge.a), PointOf(edge.b), edges, on, edge.polygon).empty()) open.push_back(edge);
  }
  return open;
}

double CsgEdges::OpenLength(const std::vector<BrushPolygon>& polygons, double on) {
  const std::vector<Edge> edges = Of(polygons);
  double length = 0;
  for (const Edge& edge : Open(edges, on)) {
    const Point a = PointOf(edge.a), b = PointOf(edge.b);
    const double whole = std::sqrt(Dot(Minus(b, a), Minus(b, a)));
    // Gap parameters scale by the edge's length: a gap from 0.2 to 0.5 on an edge 10 long adds 3.
    for (const Part& gap : Gaps(a, b, edges, on, edge.polygon)) length += (gap.to - gap.from) * whole;
  }
  return length;
}
