#include "scene/csg/CsgTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scene/csg/CsgEdges.h"

namespace {

Vector3 TransformCoord(const Vector3& p, const Matrix* m) { return m ? p.Transform(*m) : p; }

Vector3 TransformNormal(const Vector3& n, const Matrix* m) {
  if (!m) return n;
  const auto& r = m->m;
  return Vector3(n.x * r[0][0] + n.y * r[1][0] + n.z * r[2][0], n.x * r[0][1] + n.y * r[1][1] + n.z * r[2][1],
                 n.x * r[0][2] + n.y * r[1][2] + n.z * r[2][2]);
}

// Scaled to unit length; the zero vector stays zero.
Vector3 Unit(const Vector3& v) {
  const float length = std::sqrt(Dot(v, v));
  return length > 0 ? v / length : v;
}

bool HasNormal(const BrushPolygon& polygon) { return Dot(polygon.normal, polygon.normal) > 0; }

using Plane = CsgPlaneTable::Plane;

CsgTree::Side SideOf(double distance, double on) {
  if (distance > on) return CsgTree::kFront;
  if (distance < -on) return CsgTree::kBack;
  return CsgTree::kOn;
}

using Point = CsgPlaneTable::Point;

double Cosine(const Plane& a, const Plane& b) { return a.n[0] * b.n[0] + a.n[1] * b.n[1] + a.n[2] * b.n[2]; }

CsgTree::Side ClassifyAgainst(const std::vector<Point>& corners, const Plane& plane, const CsgTree::Band& band) {
  int front = 0, back = 0, on = 0;
  const int n = static_cast<int>(corners.size());
  for (const Point& p : corners) {
    switch (SideOf(plane.Distance(p), band.At(p))) {
      case CsgTree::kFront: ++front; break;
      case CsgTree::kBack: ++back; break;
      default: ++on; ++front; ++back; break;
    }
  }
  if (on == n) return CsgTree::kOn;
  if (back == n) return CsgTree::kBack;
  if (front == n) return CsgTree::kFront;
  return CsgTree::kSpanning;
}

// The crossing of a spanning edge, at the parameter that the corners' distances from the
// plane give (the same numbers that decided their sides). Its place is kept in double
// precision: rounded to float, a corner made by one cut could move a later cut along a
// plane crossing at a shallow angle far from where the other brush's cut runs.
BspVertex Crossing(const BspVertex& a, const BspVertex& b, const Point& pa, const Point& pb, double da, double db,
                   Point* exact) {
  const double t = da / (da - db);
  for (int k = 0; k < 3; ++k) (*exact)[k] = pa[k] + t * (pb[k] - pa[k]);
  const float tf = std::clamp(static_cast<float>(da) / static_cast<float>(da - db), 0.0f, 1.0f);
  return BspVertex{{static_cast<float>((*exact)[0]), static_cast<float>((*exact)[1]), static_cast<float>((*exact)[2])},
                   b.diffuse,
                   {a.uv0[0] + tf * (b.uv0[0] - a.uv0[0]), a.uv0[1] + tf * (b.uv0[1] - a.uv0[1])},
                   {0, 0}};
}

// Whether p lies on the segment a b within tolerance of its line.
bool OnSegment(const Point& p, const Point& a, const Point& b, double tolerance) {
  double d[3], q[3], dd = 0, dq = 0;
  for (int k = 0; k < 3; ++k) {
    d[k] = b[k] - a[k];
    q[k] = p[k] - a[k];
    dd += d[k] * d[k];
    dq += d[k] * q[k];
  }
  if (!(dd > 0) || dq < 0 || dq > dd) return false;
  double off = 0;
  for (int k = 0; k < 3; ++k) off += (q[k] - d[k] * dq / dd) * (q[k] - d[k] * dq / dd);
  return off <= tolerance * tolerance;
}

// How a polygon is cut: by which plane, within what distance a corner counts as on it, and
// where the crossings of its edges go. With a table, an edge whose neighbouring face is
// known is crossed where the polygon's plane, that face's and the splitter's meet: the cut
// of the other brush's face along the same three planes then ends at the same point, where
// corners rounded to float could put two interpolated crossings far apart along a plane
// crossing at a shallow angle.
struct Cut {
  const Plane& plane;
  CsgTree::Band on;
  const CsgPlaneTable* table = nullptr;
  int entry = -1;
};

bool MetCrossing(const CsgPolygon& polygon, int edge, const Point& pa, const Point& pb, const Cut& cut,
                 Point* exact) {
  if (!cut.table || cut.entry < 0 || polygon.plane < 0 || polygon.edgePlanes.size() != polygon.vertices.size() ||
      polygon.edgePlanes[edge] < 0)
    return false;
  Point met;
  bool corner = false;
  if (!cut.table->Meet(polygon.plane, polygon.edgePlanes[edge], cut.entry, &met, &corner) ||
      !OnSegment(met, pa, pb, CsgPlaneTable::kCutRoundings * cut.table->Rounding()))
    return false;
  // Where the polygon's face and the face along the edge are turned only slightly apart, the
  // point where their planes meet strays across the edge by the planes' rounding over the angle
  // between them: the cut would end off the edge, and this piece's side would part from the rest
  // of the edge, still held by pieces the cut did not reach. There only a brush corner on all
  // three planes is taken; otherwise the edge is crossed where its corners put it.
  if (!corner &&
      CsgPlaneTable::Parallel(cut.table->Entry(polygon.plane), cut.table->Entry(polygon.edgePlanes[edge])))
    return false;
  *exact = met;
  return true;
}

void SplitBy(const CsgPolygon& polygon, const Cut& cut, CsgPolygon* front, CsgPolygon* back) {
  const std::vector<Point> corners = CsgTree::Corners(polygon);
  const int n = polygon.VertexCount();
  std::vector<double> distance(n);
  std::vector<CsgTree::Side> side(n);
  for (int i = 0; i < n; ++i) {
    distance[i] = cut.plane.Distance(corners[i]);
    side[i] = SideOf(distance[i], cut.on.At(corners[i]));
  }
  for (CsgPolygon* part : {front, back}) {
    part->vertices.clear();
    part->exact.clear();
    part->edgePlanes.clear();
    part->openEdges.clear();
  }
  // Each corner of a part is followed by the rest of the polygon's edge, or by the cut.
  // The edge a corner starts: the plane it runs along, and whether it is open.
  struct EdgeOf {
    int plane;
    char open;
  };
  auto add = [](CsgPolygon* part, const BspVertex& v, const Point& p, EdgeOf along) {
    part->vertices.push_back(v);
    part->exact.push_back(p);
    part->edgePlanes.push_back(along.plane);
    part->openEdges.push_back(along.open);
  };
  const bool known = polygon.edgePlanes.size() == static_cast<size_t>(n);
  const bool marked = polygon.openEdges.size() == static_cast<size_t>(n);
  const EdgeOf cutEdge{cut.entry, 0};
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const EdgeOf edge{known ? polygon.edgePlanes[i] : -1, static_cast<char>(marked && polygon.openEdges[i])};
    const BspVertex& vi = polygon.vertices[i];
    if (side[i] == CsgTree::kOn) {
      add(front, vi, corners[i], side[j] == CsgTree::kBack ? cutEdge : edge);
      add(back, vi, corners[i], side[j] == CsgTree::kFront ? cutEdge : edge);
      continue;
    }
    CsgPolygon* here = side[i] == CsgTree::kFront ? front : back;
    add(here, vi, corners[i], edge);
    if (side[j] == CsgTree::kOn || side[j] == side[i]) continue;
    Point exact;
    BspVertex v = Crossing(vi, polygon.vertices[j], corners[i], corners[j], distance[i], distance[j], &exact);
    if (MetCrossing(polygon, i, corners[i], corners[j], cut, &exact))
      for (int k = 0; k < 3; ++k) v.position[k] = static_cast<float>(exact[k]);
    add(here, v, exact, cutEdge);
    add(here == front ? back : front, v, exact, edge);
  }
  for (CsgPolygon* part : {front, back}) {
    part->normal = polygon.normal;
    part->textureId = polygon.textureId;
    part->brushId = polygon.brushId;
    part->owner = polygon.owner;
    part->ownerIndex = polygon.ownerIndex;
    part->plane = polygon.plane;
    part->planeSide = polygon.planeSide;
    part->lightmapIndex = -1;
  }
}

}  // namespace

CsgTree::Side CsgTree::ClassifyPoint(const Vector3& p, const Vector3& planePoint, const Vector3& planeNormal) {
  const CsgPlaneTable table(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}));
  const CsgPlaneTable::Plane plane = CsgPlaneTable::Through(planePoint, planeNormal);
  return SideOf(plane.Distance({p.x, p.y, p.z}), table.OnPlane(plane, true));
}

CsgTree::Side CsgTree::ClassifyPolygon(const BrushPolygon& polygon, const Vector3& planePoint,
                                       const Vector3& planeNormal) {
  const CsgPlaneTable table(CsgPlaneTable::Magnitude({polygon}));
  const CsgPlaneTable::Plane plane = CsgPlaneTable::Through(planePoint, planeNormal);
  return ClassifyAgainst(CsgPlaneTable::Corners(polygon), plane, {table.OnPlane(plane, true)});
}

std::vector<Point> CsgTree::Corners(const CsgPolygon& polygon) {
  return polygon.exact.size() == polygon.vertices.size() ? polygon.exact : CsgPlaneTable::Corners(polygon);
}

bool CsgTree::SameFacing(const Vector3& n, const Vector3& m) { return Dot(n, m) > 0; }

bool CsgTree::IntersectSegment(const Vector3& p0, const Vector3& p1, const Vector3& planePoint,
                               const Vector3& planeNormal, Vector3* hit, float* t) {
  const Vector3 d = p1 - p0;
  const float a = Dot(d, planeNormal);
  if (std::fabs(a) < 0.001f) return false;
  *t = Dot(planePoint - p0, planeNormal) / a;
  if (*t < 0 || *t > 1) return false;
  *hit = p0 + d * *t;
  return true;
}

void CsgTree::Split(const CsgPolygon& polygon, const Vector3& planePoint, const Vector3& planeNormal,
                    CsgPolygon* front, CsgPolygon* back) {
  const CsgPlaneTable table(CsgPlaneTable::Magnitude({polygon}));
  const CsgPlaneTable::Plane plane = CsgPlaneTable::Through(planePoint, planeNormal);
  Split(polygon, plane, table.OnPlane(plane, true), front, back);
}

void CsgTree::Split(const CsgPolygon& polygon, const Plane& plane, double on, CsgPolygon* front, CsgPolygon* back) {
  SplitBy(polygon, Cut{plane, {on}}, front, back);
}

CsgPlane CsgTree::PlaneOf(const CsgPolygon& splitter) const {
  return CsgPlane{splitter.Position(0), splitter.normal, splitter.plane, splitter.planeSide};
}

CsgPlaneTable::Plane CsgTree::NodePlane(const CsgPlane& plane) const {
  return planeTable->Oriented(plane.entry, plane.side);
}

double CsgTree::Stray(const CsgPolygon& polygon, bool shared) const {
  return shared && polygon.plane >= 0 ? planeTable->Entry(polygon.plane).thickness : 0;
}

bool CsgTree::Along(const CsgPolygon& polygon, const Plane& splitter, bool shared) const {
  return shared && polygon.plane >= 0 &&
         Cosine(planeTable->Oriented(polygon.plane, polygon.planeSide), splitter) >= CsgPlaneTable::kParallelCosine;
}

// A corner of the same brush (own) is on the splitter within the splitter's band, widened by how
// far the polygon's own plane strays from flat. A corner of the other brush is on it within the
// margin and its own offset from its face's plane, not within the splitter's thickness or the
// whole face's flatness: each of two faces crossing at a shallow angle is then cut where it
// crosses the other's plane, and the two cuts meet.
CsgTree::Band CsgTree::Tolerance(const CsgPolygon& polygon, const Plane& splitter, bool shared, bool own) const {
  const Plane* face = shared && polygon.plane >= 0 ? &planeTable->Entry(polygon.plane) : nullptr;
  if (!own) return {planeTable->Margin(), face};
  return {planeTable->OnPlane(splitter, true) + Stray(polygon, shared)};
}

// A face of the same brush facing nearly the splitter's way, lying behind it no farther than a
// fin is wide with an open edge running off it, is on it: the step down to it was left out as a
// fin by the step that made them. Split again behind the splitter by the face's own plane, the
// wedge between the two planes would run on under the splitter's face and be taken for empty.
// Where other faces of the brush close every such edge, the face's own plane bounds the solid.
CsgTree::Side CsgTree::Classify(const CsgPolygon& polygon, const CsgPlane& plane, bool shared, bool own) const {
  if (shared && polygon.plane >= 0 && polygon.plane == plane.entry) return kOn;
  const Plane splitter = NodePlane(plane);
  const std::vector<Point> corners = CsgTree::Corners(polygon);
  const Band band = Tolerance(polygon, splitter, shared, own);
  const Side side = ClassifyAgainst(corners, splitter, band);
  if (side != kBack || !own || !Along(polygon, splitter, shared) || !OpenBehind(polygon, corners, splitter, band))
    return side;
  const double fin = CsgPlaneTable::kFinRoundings * planeTable->Rounding();
  return ClassifyAgainst(corners, splitter, {splitter.thickness + Stray(polygon, shared) + fin});
}

bool CsgTree::OpenBehind(const CsgPolygon& polygon, const std::vector<Point>& corners, const Plane& splitter,
                         const Band& band) {
  const int n = static_cast<int>(corners.size());
  if (polygon.openEdges.size() != corners.size()) return false;
  auto behind = [&](int i) { return SideOf(splitter.Distance(corners[i]), band.At(corners[i])) == kBack; };
  for (int i = 0; i < n; ++i)
    if (polygon.openEdges[i] && (behind(i) || behind((i + 1) % n))) return true;
  return false;
}

bool CsgTree::Facing(const CsgPolygon& polygon, const CsgPlane& plane, bool shared) const {
  if (shared && polygon.plane >= 0 && polygon.plane == plane.entry) return polygon.planeSide == plane.side;
  return SameFacing(plane.normal, polygon.normal);
}

void CsgTree::Build(BrushData* data, int count, bool many) {
  nodes.clear();
  planes.clear();
  leaves.clear();
  source = data;
  List list;
  if (!many) {
    for (int i = 0; i < data->PolygonCount(); ++i) {
      const BrushPolygon& world = data->worldPolygons[i];
      CsgPolygon copy;
      static_cast<BrushPolygon&>(copy) = world;
      for (int k = 0; k < copy.VertexCount(); ++k) copy.SetPosition(k, TransformCoord(world.Position(k), &data->world));
      copy.normal = TransformNormal(world.normal, &data->world);
      copy.lightmapIndex = -1;
      copy.owner = data;
      copy.ownerIndex = i;
      list.push_back(std::move(copy));
    }
  } else {
    for (int b = 0; b < count; ++b) {
      const CsgTree* tree = data[b].tree;
      if (!tree) continue;
      for (int i = 0; i < tree->PolygonCount(); ++i)
        if (!tree->deleted[i] && tree->polygons[i].VertexCount() > 2) list.push_back(tree->polygons[i]);
    }
  }
  if (!planeTable) {
    std::vector<BrushPolygon> all(list.begin(), list.end());
    planeTable = std::make_shared<CsgPlaneTable>(CsgPlaneTable::Magnitude(all));
  }
  planeTable->Seal();
  for (CsgPolygon& polygon : list) {
    polygon.exact = CsgTree::Corners(polygon);
    polygon.plane = planeTable->Find(polygon.exact, &polygon.planeSide);
    planeTable->AddCorners(polygon.exact);
  }
  // A polygon without a plane (all its corners on one line), or a needle, bounds no volume;
  // as a splitter its plane could point anywhere.
  std::erase_if(list, [this](const CsgPolygon& p) {
    return !HasNormal(p) || p.plane < 0 || planeTable->Thin(p.exact);
  });
  FindEdgePlanes(list);
  FindOpenEdges(list);
  polygons.clear();
  deleted.clear();
  root = NewNode();
  BuildNode(root, std::move(list));
  changed = 0;
}

void CsgTree::FindEdgePlanes(List& list) const {
  for (CsgPolygon& polygon : list) {
    polygon.edgePlanes.assign(polygon.VertexCount(), -1);
    for (int i = 0; i < polygon.VertexCount(); ++i) polygon.edgePlanes[i] = EdgePlane(list, polygon, i);
  }
}

void CsgTree::FindOpenEdges(List& list) const {
  const std::vector<BrushPolygon> all(list.begin(), list.end());
  for (CsgPolygon& polygon : list) polygon.openEdges.assign(polygon.VertexCount(), 0);
  for (const CsgEdges::Edge& edge : CsgEdges::Open(CsgEdges::Of(all), planeTable->Rounding()))
    list[edge.polygon].openEdges[edge.index] = 1;
}

int CsgTree::EdgePlane(const List& list, const CsgPolygon& polygon, int edge) const {
  const Point& a = polygon.exact[edge];
  const Point& b = polygon.exact[(edge + 1) % polygon.VertexCount()];
  int best = -1;
  double nearest = 0;
  for (const CsgPolygon& other : list) {
    if (other.owner != polygon.owner || other.plane == polygon.plane) continue;
    const Plane& entry = planeTable->Entry(other.plane);
    const double distance = std::max(std::fabs(entry.Distance(a)), std::fabs(entry.Distance(b)));
    if (distance > planeTable->OnPlane(entry, true) || (best >= 0 && distance >= nearest)) continue;
    best = other.plane;
    nearest = distance;
  }
  return best >= 0 ? best : planeTable->FindAcross(a, b, polygon.plane);
}

int CsgTree::NewNode() {
  nodes.push_back(CsgNode());
  return static_cast<int>(nodes.size()) - 1;
}

int CsgTree::NewLeaf(List& list) {
  CsgLeaf leaf;
  leaf.first = PolygonCount();
  for (CsgPolygon& polygon : list) {
    polygons.push_back(std::move(polygon));
    deleted.push_back(0);
  }
  leaf.end = PolygonCount();
  leaves.push_back(leaf);
  return static_cast<int>(leaves.size()) - 1;
}

int CsgTree::ChooseSplitter(List& list) const {
  // Polygons whose plane has not split yet come first; when only former splitters are left
  // (a brush that is not convex), the best of those, so that every node gets a plane.
  for (bool onlyUnused : {true, false}) {
    int best = -1;
    int bestScore = 1000000;
    for (size_t c = 0; c < list.size(); ++c) {
      if (onlyUnused && list[c].usedAsSplitter == 1) continue;
      const CsgPlane plane = PlaneOf(list[c]);
      int front = 0, back = 0, spanning = 0;
      for (const CsgPolygon& other : list) {
        switch (Classify(other, plane, true, true)) {
          case kFront: ++front; break;
          case kBack: ++back; break;
          case kSpanning: ++spanning; break;
          default: break;
        }
      }
      const int score = std::abs(front - back) + 3 * spanning;
      if (score < bestScore) {
        bestScore = score;
        best = static_cast<int>(c);
      }
    }
    if (best >= 0) return best;
  }
  return -1;
}

void CsgTree::BuildNode(int node, List list) {
  const int splitter = ChooseSplitter(list);
  if (splitter < 0) return;  // an empty list: the tree has no polygon
  list[splitter].usedAsSplitter = 1;
  const CsgPlane plane = PlaneOf(list[splitter]);
  nodes[node].plane = static_cast<int>(planes.size());
  planes.push_back(plane);

  List front, back;
  for (CsgPolygon& polygon : list) {
    switch (Classify(polygon, plane, true, true)) {
      case kFront: front.push_back(std::move(polygon)); break;
      case kBack: back.push_back(std::move(polygon)); break;
      case kOn:
        // A face lying on the splitter and facing the other way goes behind it.
        if (!Facing(polygon, plane, true)) {
          back.push_back(std::move(polygon));
          break;
        }
        // A face lying on the splitter and facing its way has had its split made here, even
        // with a plane of its own turned slightly from the splitter's. Split by that plane again
        // in front, it would part from the splitter past the face's end and leave a wedge
        // between the two planes that no face bounds, taken for solid.
        if (polygon.plane != plane.entry) polygon.usedAsSplitter = 1;
        front.push_back(std::move(polygon));
        break;
      default: {
        const Plane splitter = NodePlane(plane);
        const Band band = Tolerance(polygon, splitter, true, true);
        // A splitter fitted to a small piece of a face is turned by the rounding of its corners,
        // and a face crossing it at a shallow angle far from that piece, whose corner lies on the
        // face's true plane, falls a few roundings past it there; so does the end of a face that an
        // earlier step's slightly turned brush left crossing the face of another at a shallow angle
        // just short of that end. The sliver cut off would be a face lying on the splitter inside
        // the cell beyond, where, facing into that cell, it would split it again and leave part of
        // it empty: the polygon stays whole instead, where it lies past the splitter nowhere by
        // more than a fin is wide, too thin for a side that rounding keeps.
        const double fin = CsgPlaneTable::kFinRoundings * planeTable->Rounding();
        const Side side = ClassifyAgainst(CsgTree::Corners(polygon), splitter, {std::max(band.on, fin), band.face});
        if (side == kFront || side == kBack) {
          (side == kFront ? front : back).push_back(std::move(polygon));
          break;
        }
        CsgPolygon frontPart, backPart;
        SplitBy(polygon, Cut{splitter, band, planeTable.get(), plane.entry}, &frontPart, &backPart);
        frontPart.usedAsSplitter = backPart.usedAsSplitter = polygon.usedAsSplitter;
        // A corner that rounding left just past the plane cuts off a needle: it is left out.
        if (!planeTable->Thin(frontPart.exact)) front.push_back(std::move(frontPart));
        if (!planeTable->Thin(backPart.exact)) back.push_back(std::move(backPart));
        break;
      }
    }
  }
  // The partition puts each polygon at the head of its list: the lists run backwards.
  std::reverse(front.begin(), front.end());
  std::reverse(back.begin(), back.end());

  const bool frontSplits =
      std::any_of(front.begin(), front.end(), [](const CsgPolygon& p) { return p.usedAsSplitter == 0; });
  if (frontSplits) {
    const int child = NewNode();
    nodes[node].frontIsLeaf = 0;
    nodes[node].front = child;
    BuildNode(child, std::move(front));
  } else {
    const int leaf = NewLeaf(front);
    nodes[node].front = leaf;
    nodes[node].frontIsLeaf = 1;
  }
  if (back.empty()) {
    nodes[node].back = -1;
  } else {
    const int child = NewNode();
    nodes[node].back = child;
    BuildNode(child, std::move(back));
  }
}

void CsgTree::ClipPolygons(int node, const int* indices, int count, CsgTree* target, bool removeBack,
                           bool coplanarToBack) {
  target->changed = 1;
  std::vector<int> list;
  if (indices) {
    list.assign(indices, indices + count);
  } else {
    for (int i = 0; i < target->PolygonCount(); ++i) list.push_back(i);
  }
  if (target->polygons.empty() || polygons.empty()) return;
  if (node < 0 || node >= static_cast<int>(nodes.size()) || nodes[node].plane < 0) return;
  const CsgNode here = nodes[node];
  const CsgPlane plane = planes[here.plane];
  // Plane entries of a tree that does not share this tree's table mean nothing here.
  const bool shared = target->planeTable == planeTable;

  std::vector<int> front, back;
  for (int index : list) {
    if (target->deleted[index]) continue;
    const CsgPolygon& polygon = target->polygons[index];
    switch (Classify(polygon, plane, shared, false)) {
      case kFront: front.push_back(index); break;
      case kBack: back.push_back(index); break;
      case kOn:
        // A polygon on the plane is judged by the space on one side of it: in front of it, or
        // with coplanarToBack behind it.
        (Facing(polygon, plane, shared) != coplanarToBack ? front : back).push_back(index);
        break;
      default: {
        CsgPolygon frontPart, backPart;
        const Plane splitter = NodePlane(plane);
        SplitBy(polygon, Cut{splitter, Tolerance(polygon, splitter, shared, false), shared ? planeTable.get() : nullptr,
                             plane.entry},
                &frontPart, &backPart);
        target->deleted[index] = kSplit;
        front.push_back(target->AddPolygon(frontPart));
        back.push_back(target->AddPolygon(backPart));
        break;
      }
    }
  }
  if (removeBack && here.back == -1) {
    for (int index : back) target->deleted[index] = kRemoved;
    back.clear();
  }
  if (!removeBack && here.frontIsLeaf) {
    for (int index : front) target->deleted[index] = kRemoved;
    front.clear();
  }
  if (!front.empty() && !here.frontIsLeaf && here.front != -1)
    ClipPolygons(here.front, front.data(), static_cast<int>(front.size()), target, removeBack, coplanarToBack);
  if (!back.empty() && here.back != -1)
    ClipPolygons(here.back, back.data(), static_cast<int>(back.size()), target, removeBack, coplanarToBack);
}

void CsgTree::Invert() {
  for (int i = 0; i < PolygonCount(); ++i) {
    if (deleted[i]) continue;
    std::vector<BspVertex>& v = polygons[i].vertices;
    if (v.size() > 1) std::reverse(v.begin() + 1, v.end());
    std::vector<CsgPlaneTable::Point>& exact = polygons[i].exact;
    if (exact.size() > 1) std::reverse(exact.begin() + 1, exact.end());
    // The edge from corner i to i + 1 now runs between the corners that ended edge n - 1 - i.
    std::reverse(polygons[i].edgePlanes.begin(), polygons[i].edgePlanes.end());
    std::reverse(polygons[i].openEdges.begin(), polygons[i].openEdges.end());
    polygons[i].normal = polygons[i].normal * -1.0f;
  }
}

int CsgTree::AddPolygon(const CsgPolygon& polygon) {
  CsgPolygon copy = polygon;
  copy.usedAsSplitter = 0;
  copy.lightmapIndex = -1;
  polygons.push_back(std::move(copy));
  deleted.push_back(0);
  return PolygonCount() - 1;
}

CsgTree* CsgTree::Clone() const { return new CsgTree(*this); }

bool PointInPolygon(Vector3 point, const BrushPolygon* polygon, const Matrix* m) {
  const int n = polygon->VertexCount();
  for (int i = 0; i < n; ++i) {
    const Vector3 start = TransformCoord(polygon->Position(i), m);
    const Vector3 end = TransformCoord(polygon->Position((i + 1) % n), m);
    const Vector3 q = polygon->normal.Cross(Unit(end - start));
    if (Dot(q, point) - Dot(start, q) < 0) return false;
  }
  return true;
}

namespace {

// Whether an edge of a passes through b.
bool EdgesPierce(const BrushPolygon* a, const BrushPolygon* b, const Matrix* ma, const Matrix* mb) {
  if (b->VertexCount() == 0) return false;
  const Vector3 planePoint = TransformCoord(b->Position(0), mb);
  const Vector3 planeNormal = TransformNormal(b->normal, mb);
  const int n = a->VertexCount();
  for (int i = 0; i < n; ++i) {
    const Vector3 start = TransformCoord(a->Position(i), ma);
    const Vector3 end = TransformCoord(a->Position((i + 1) % n), ma);
    Vector3 hit;
    float t;
    if (CsgTree::IntersectSegment(start, end, planePoint, planeNormal, &hit, &t) && PointInPolygon(hit, b, mb))
      return true;
  }
  return false;
}

}  // namespace

bool PolygonsIntersect(const BrushPolygon* a, const BrushPolygon* b, const Matrix* ma, const Matrix* mb) {
  return EdgesPierce(a, b, ma, mb) || EdgesPierce(b, a, mb, ma);
}
