#include "scene/csg/CsgFins.h"

#include <cmath>
#include <cstddef>

#include "scene/csg/CsgTree.h"

namespace {

using Plane = CsgPlaneTable::Plane;
using Point = CsgPlaneTable::Point;
constexpr double kParallel = CsgPlaneTable::kParallelCosine;

// A face with its plane; without one (no area) it takes part in no fin.
struct Face {
  CsgPolygon polygon;
  Plane plane;
  bool flat = false;
  bool gone = false;
  // Half of a fin whose other half is to be found: it takes the area it shares away from a face
  // facing the other way, and is itself left out with whatever is left of it.
  bool half = false;
};

Face MakeFace(const BrushPolygon& polygon, bool half = false) {
  Face face;
  face.half = half;
  static_cast<BrushPolygon&>(face.polygon) = polygon;
  face.polygon.exact = CsgPlaneTable::Corners(polygon);
  face.flat = CsgPlaneTable::Fit(face.polygon.exact, &face.plane);
  return face;
}

// The planes standing on the edges of an outline around normal n, each facing out of it.
std::vector<Plane> Borders(const std::vector<Point>& corners, const double* n) {
  std::vector<Plane> borders;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point& a = corners[i];
    const Point& b = corners[(i + 1) % corners.size()];
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double out[3] = {d[1] * n[2] - d[2] * n[1], d[2] * n[0] - d[0] * n[2], d[0] * n[1] - d[1] * n[0]};
    const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (!(length > 0)) continue;
    Plane border;
    for (int k = 0; k < 3; ++k) {
      border.n[k] = out[k] / length;
      border.w += border.n[k] * a[k];
    }
    borders.push_back(border);
  }
  return borders;
}

// Whether p lies within the outline around normal n, which may bend inward at a corner: the
// outline's edges that a ray from p crosses are counted, seen along the axis nearest n.
bool Within(const std::vector<Point>& outline, const double* n, const Point& p) {
  int along = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(n[k]) > std::fabs(n[along])) along = k;
  const int u = (along + 1) % 3, v = (along + 2) % 3;
  bool inside = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const Point& a = outline[i];
    const Point& b = outline[j];
    if ((a[v] > p[v]) != (b[v] > p[v]) && p[u] < a[u] + (b[u] - a[u]) * (p[v] - a[v]) / (b[v] - a[v]))
      inside = !inside;
  }
  return inside;
}

// The average of the corners, inside a convex polygon.
Point Middle(const std::vector<Point>& corners) {
  Point middle = {0, 0, 0};
  for (const Point& p : corners)
    for (int k = 0; k < 3; ++k) middle[k] += p[k] / static_cast<double>(corners.size());
  return middle;
}

bool Holds(const Plane& plane, const std::vector<Point>& corners, double tolerance) {
  for (const Point& p : corners)
    if (std::fabs(plane.Distance(p)) > tolerance) return false;
  return true;
}

// Cuts what of face a lies outside face b into pieces, which go to outside; false, with
// outside untouched, when what a shares with b is no wider than a needle (unless either is
// half of a fin, a needle itself) or strays from b's plane by more than the rounding. A piece
// is a strip along the border of b it was cut off by: one narrower across than roundings goes
// with the fin.
bool Outside(const Face& a, const Face& b, const CsgPlaneTable& table, double roundings,
             std::vector<CsgPolygon>* outside) {
  const double tolerance = table.Rounding() + b.plane.thickness;
  const bool needle = a.half || b.half;
  const auto solid = [&](const CsgPolygon& p) {
    return p.VertexCount() >= 3 && (needle || !table.Thin(p.exact, roundings));
  };
  std::vector<CsgPolygon> pieces;
  CsgPolygon rest = a.polygon;
  const std::vector<Point>& outline = b.polygon.exact;
  for (const Plane& border : Borders(outline, b.plane.n)) {
    CsgPolygon front, back;
    CsgTree::Split(rest, border, table.Rounding(), &front, &back);
    if (!solid(back)) return false;
    if (!table.Narrow(front.exact, roundings)) {
      // Past a corner where b bends inward, the border of the edge beyond it runs on over b:
      // what lies there in front of it is shared with b, not outside.
      if (!Within(outline, b.plane.n, Middle(front.exact)))
        pieces.push_back(std::move(front));
      else if (!Holds(b.plane, front.exact, tolerance))
        return false;
    }
    rest = std::move(back);
  }
  if (!Holds(b.plane, rest.exact, tolerance)) return false;
  *outside = std::move(pieces);
  return true;
}

// Twice the face's area.
double TwiceArea(const Face& face) {
  const std::vector<Point>& c = face.polygon.exact;
  double n[3] = {0, 0, 0};
  for (size_t i = 1; i + 1 < c.size(); ++i) {
    const double u[3] = {c[i][0] - c[0][0], c[i][1] - c[0][1], c[i][2] - c[0][2]};
    const double v[3] = {c[i + 1][0] - c[0][0], c[i + 1][1] - c[0][1], c[i + 1][2] - c[0][2]};
    n[0] += u[1] * v[2] - u[2] * v[1];
    n[1] += u[2] * v[0] - u[0] * v[2];
    n[2] += u[0] * v[1] - u[1] * v[0];
  }
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

double Cosine(const Face& a, const Face& b) {
  return a.plane.n[0] * b.plane.n[0] + a.plane.n[1] * b.plane.n[1] + a.plane.n[2] * b.plane.n[2];
}

// Leaves out what faces i and k, facing opposite ways on one plane, share; the rest of each
// goes on as new faces, the rest of face i first (*left, when given, is how many pieces that
// is). With whole, only when face i lies wholly on face k. False when they share no such area.
bool CutFin(std::vector<Face>* faces, size_t i, size_t k, const CsgPlaneTable& table, double roundings,
            bool whole, size_t* left = nullptr) {
  std::vector<CsgPolygon> restA, restB;
  if (!Outside((*faces)[i], (*faces)[k], table, roundings, &restA) || (whole && !restA.empty()) ||
      !Outside((*faces)[k], (*faces)[i], table, roundings, &restB))
    return false;
  (*faces)[i].gone = (*faces)[k].gone = true;
  if (left) *left = restA.size();
  for (CsgPolygon& piece : restA) faces->push_back(MakeFace(piece, (*faces)[i].half));
  for (CsgPolygon& piece : restB) faces->push_back(MakeFace(piece, (*faces)[k].half));
  return true;
}

// Leaves out face i where faces facing the other way on its plane take all of it between them,
// each keeping what lies outside it; false, with the faces untouched, where some of it is left.
bool Consume(std::vector<Face>* faces, size_t i, const CsgPlaneTable& table, double roundings) {
  std::vector<Face> trial = *faces;
  std::vector<size_t> left = {i};
  while (!left.empty()) {
    const size_t piece = left.back();
    left.pop_back();
    bool cut = false;
    for (size_t k = 0; k < trial.size() && !cut; ++k) {
      if (k == piece || trial[k].gone || !trial[k].flat || Cosine(trial[piece], trial[k]) > -kParallel) continue;
      const size_t first = trial.size();
      size_t rest = 0;
      cut = CutFin(&trial, piece, k, table, roundings, false, &rest);
      for (size_t n = first; n < first + rest; ++n) left.push_back(n);
    }
    if (!cut) return false;
  }
  *faces = std::move(trial);
  return true;
}

void Keep(const std::vector<Face>& faces, std::vector<BrushPolygon>* polygons) {
  polygons->clear();
  for (const Face& face : faces)
    if (!face.gone && !face.half) polygons->push_back(face.polygon);
}

}  // namespace

void CsgFins::Drop(std::vector<BrushPolygon>* polygons, const CsgPlaneTable& table, double roundings,
                   const std::vector<BrushPolygon>& halves) {
  std::vector<Face> faces;
  for (const BrushPolygon& polygon : *polygons) faces.push_back(MakeFace(polygon));
  for (const BrushPolygon& polygon : halves) faces.push_back(MakeFace(polygon, true));
  const size_t given = faces.size();
  for (size_t i = 0; i < faces.size(); ++i) {
    for (size_t k = i + 1; k < faces.size() && !faces[i].gone; ++k) {
      const Face& a = faces[i];
      const Face& b = faces[k];
      if (b.gone || !a.flat || !b.flat || (a.half && b.half)) continue;
      const double cosine = Cosine(a, b);
      if (cosine >= kParallel && !a.half && !b.half) {
        // Two faces facing the same way over one area: the smaller keeps only what lies
        // outside the larger.
        const size_t small = TwiceArea(a) < TwiceArea(b) ? i : k;
        std::vector<CsgPolygon> rest;
        if (!Outside(faces[small], faces[small == i ? k : i], table, roundings, &rest)) continue;
        faces[small].gone = true;
        for (CsgPolygon& piece : rest) faces.push_back(MakeFace(piece));
        continue;
      }
      if (cosine <= -kParallel) CutFin(&faces, i, k, table, roundings, false);
    }
  }
  // A piece is met above only with the faces after it. Cut off a slightly turned face, it can
  // have its corners rounded onto faces before it that face the other way: it goes where they
  // take all of it, not where some of it would be left as a sliver.
  for (size_t i = given; i < faces.size(); ++i)
    if (!faces[i].gone && faces[i].flat && !faces[i].half) Consume(&faces, i, table, roundings);
  Keep(faces, polygons);
}

void CsgFins::DropCovered(std::vector<BrushPolygon>* polygons, size_t first, const CsgPlaneTable& table,
                          double roundings) {
  std::vector<Face> faces;
  for (const BrushPolygon& polygon : *polygons) faces.push_back(MakeFace(polygon));
  for (size_t i = first; i < polygons->size(); ++i)
    for (size_t k = 0; k < faces.size() && !faces[i].gone; ++k) {
      if (k >= first && k < polygons->size()) continue;
      if (faces[k].gone || !faces[i].flat || !faces[k].flat || Cosine(faces[i], faces[k]) > -kParallel) continue;
      CutFin(&faces, i, k, table, roundings, true);
    }
  Keep(faces, polygons);
}
