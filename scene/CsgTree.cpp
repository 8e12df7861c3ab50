/*
 * Builds a BSP tree over a brush's polygons and clips another tree's polygons against it for CSG.
 * Build copies polygons into world space, and BuildNode picks a splitter for each node, splits
 * spanning polygons and stores finished front lists in leaves. Nodes index planes, leaves index
 * ranges of polygons, and deleted runs parallel to polygons. ClipPolygons walks a target tree's
 * polygon indices down this tree's nodes, splitting pieces and marking them deleted by side. The
 * point-in-polygon and polygon-crossing tests also live here, all with a fixed 0.001 band.
 */
#include "scene/CsgTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A null matrix leaves the point as it is.
Vector3 TransformCoord(const Vector3& p, const Matrix* m) { return m ? p.Transform(*m) : p; }

// Only the upper 3x3 applies, as a row vector times the matrix; translation is ignored and the
// result is not renormalized.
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

}  // namespace

// d is the negated signed distance: for a plane through the origin with normal +z, p at z = 1
// gives d = -1, which is front. The 0.001 band is absolute, whatever the size of the coordinates.
CsgTree::Side CsgTree::ClassifyPoint(const Vector3& p, const Vector3& planePoint, const Vector3& planeNormal) {
  const float d = Dot(planePoint - p, planeNormal);
  if (d < -0.001f) return kFront;
  if (d > 0.001f) return kBack;
  return kOn;
}

// A corner on the plane counts for every side, so on must be checked first; a polygon that touches
// the plane only at corners takes the side of its other corners.
CsgTree::Side CsgTree::ClassifyPolygon(const BrushPolygon& polygon, const Vector3& planePoint,
                                       const Vector3& planeNormal) {
  int front = 0, back = 0, on = 0;
  const int n = polygon.VertexCount();
  for (int i = 0; i < n; ++i) {
    switch (ClassifyPoint(polygon.Position(i), planePoint, planeNormal)) {
      case kFront: ++front; break;
      case kBack: ++back; break;
      default: ++on; ++front; ++back; break;
    }
  }
  if (on == n) return kOn;
  if (back == n) return kBack;
  if (front == n) return kFront;
  return kSpanning;
}

// Perpendicular normals count as not facing the same way.
bool CsgTree::SameFacing(const Vector3& n, const Vector3& m) { return Dot(n, m) > 0; }

// The direction is not unit length, so a segment whose rise along the normal is under 0.001 counts
// as parallel; hit is written only when the crossing lies within the segment.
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

// Example: an edge from z = -1 to z = 1 across the plane z = 0 with normal +z gives t = 0.5 and a
// new corner at z = 0 in both parts. Corners on the plane go to both parts; a new corner takes the
// next corner's diffuse and an interpolated uv0, and its uv1 is zeroed.
void CsgTree::Split(const CsgPolygon& polygon, const Vector3& planePoint, const Vector3& planeNormal,
                    CsgPolygon* front, CsgPolygon* back) {
  const int n = polygon.VertexCount();
  std::vector<Side> side(n);
  for (int i = 0; i < n; ++i) side[i] = ClassifyPoint(polygon.Position(i), planePoint, planeNormal);
  front->vertices.clear();
  back->vertices.clear();
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const BspVertex& vi = polygon.vertices[i];
    if (side[i] == kOn) {
      front->vertices.push_back(vi);
      back->vertices.push_back(vi);
      continue;
    }
    (side[i] == kFront ? front : back)->vertices.push_back(vi);
    if (side[j] == kOn || side[j] == side[i]) continue;
    // The two ends lie on opposite sides, each more than 0.001 away, so the edge crosses.
    const Vector3 p0 = polygon.Position(i), p1 = polygon.Position(j);
    const Vector3 d = p1 - p0;
    // Clamping keeps the new corner between the edge's ends despite float rounding.
    const float t = std::clamp(Dot(planePoint - p0, planeNormal) / Dot(d, planeNormal), 0.0f, 1.0f);
    const Vector3 hit = p0 + d * t;
    const BspVertex& vj = polygon.vertices[j];
    BspVertex v{{hit.x, hit.y, hit.z},
                vj.diffuse,
                {vi.uv0[0] + t * (vj.uv0[0] - vi.uv0[0]), vi.uv0[1] + t * (vj.uv0[1] - vi.uv0[1])},
                {0, 0}};
    front->vertices.push_back(v);
    back->vertices.push_back(v);
  }
  // Both parts keep the origin tags of the whole polygon; usedAsSplitter is left to the caller.
  for (CsgPolygon* part : {front, back}) {
    part->normal = polygon.normal;
    part->textureId = polygon.textureId;
    part->brushId = polygon.brushId;
    part->owner = polygon.owner;
    part->ownerIndex = polygon.ownerIndex;
    part->lightmapIndex = -1;
  }
}

// With many false, data is one brush whose world polygons are moved through its world matrix, each
// tagged with owner and index for RebuildFromTree. With many true, data is an array of count
// brushes whose trees give their undeleted polygons of three or more corners, keeping their tags.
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
  // A polygon without a plane (all its corners on one line) bounds no volume.
  std::erase_if(list, [](const CsgPolygon& p) { return !HasNormal(p); });
  // Cleared only after the list is gathered, so a tree among data's trees can feed its own
  // rebuild.
  polygons.clear();
  deleted.clear();
  root = NewNode();
  BuildNode(root, std::move(list));
  changed = 0;
}

// push_back may move nodes, so callers index nodes again after this call instead of holding a
// reference.
int CsgTree::NewNode() {
  nodes.push_back(CsgNode());
  return static_cast<int>(nodes.size()) - 1;
}

// Moves the list into one contiguous range [first, end) of polygons, each marked undeleted; an
// empty list makes an empty leaf.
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

// The score is |front - back| + 3 * spanning; the lowest wins and ties keep the earlier polygon.
// Example: on a cube with outward faces, every candidate sees the other five behind it, because
// corners shared on the plane count as back too. Each scores 5, so the first face is taken.
int CsgTree::ChooseSplitter(List& list) const {
  // Polygons whose plane has not split yet come first; when only former splitters are left
  // (a brush that is not convex), the best of those, so that every node gets a plane.
  for (bool onlyUnused : {true, false}) {
    int best = -1;
    int bestScore = 1000000;
    for (size_t c = 0; c < list.size(); ++c) {
      if (onlyUnused && list[c].usedAsSplitter == 1) continue;
      const Vector3 point = list[c].Position(0);
      int front = 0, back = 0, spanning = 0;
      for (const CsgPolygon& other : list) {
        switch (ClassifyPolygon(other, point, list[c].normal)) {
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
    // The second pass considers every polygon, so -1 comes only from an empty list.
    if (best >= 0) return best;
  }
  return -1;
}

void CsgTree::BuildNode(int node, List list) {
  const int splitter = ChooseSplitter(list);
  if (splitter < 0) return;  // an empty list: the tree has no polygon
  list[splitter].usedAsSplitter = 1;
  // The plane passes through the splitter's first corner along its stored normal.
  const CsgPlane plane{list[splitter].Position(0), list[splitter].normal};
  nodes[node].plane = static_cast<int>(planes.size());
  planes.push_back(plane);

  List front, back;
  for (CsgPolygon& polygon : list) {
    switch (ClassifyPolygon(polygon, plane.point, plane.normal)) {
      case kFront: front.push_back(std::move(polygon)); break;
      case kBack: back.push_back(std::move(polygon)); break;
      // The splitter itself lands here and goes front, with every coplanar polygon facing its way.
      case kOn:
        (SameFacing(plane.normal, polygon.normal) ? front : back).push_back(std::move(polygon));
        break;
      default: {
        CsgPolygon frontPart, backPart;
        Split(polygon, plane.point, plane.normal, &frontPart, &backPart);
        // Pieces inherit the mark, so a split former splitter cannot split again in the first
        // pass.
        frontPart.usedAsSplitter = backPart.usedAsSplitter = polygon.usedAsSplitter;
        front.push_back(std::move(frontPart));
        back.push_back(std::move(backPart));
        break;
      }
    }
  }
  // The partition puts each polygon at the head of its list: the lists run backwards.
  std::reverse(front.begin(), front.end());
  std::reverse(back.begin(), back.end());

  // The front side stays a node only while an unused plane is left in it; otherwise its polygons
  // become a leaf, the outside region from which ClipPolygons deletes when removeBack is false.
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
  // A back of -1 marks solid inside the brush, and ClipPolygons with removeBack deletes what
  // reaches it. Example: a cube gives a chain of six nodes, each with one face in its front leaf,
  // the last ending in -1.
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
  // changed is set even when nothing gets clipped.
  target->changed = 1;
  std::vector<int> list;
  if (indices) {
    list.assign(indices, indices + count);
  } else {
    for (int i = 0; i < target->PolygonCount(); ++i) list.push_back(i);
  }
  // If either tree is empty, or the node has no plane, the target is left as it is.
  if (target->polygons.empty() || polygons.empty()) return;
  if (node < 0 || node >= static_cast<int>(nodes.size()) || nodes[node].plane < 0) return;
  const CsgNode here = nodes[node];
  const CsgPlane plane = planes[here.plane];

  std::vector<int> front, back;
  for (int index : list) {
    if (target->deleted[index]) continue;
    const CsgPolygon& polygon = target->polygons[index];
    switch (ClassifyPolygon(polygon, plane.point, plane.normal)) {
      case kFront: front.push_back(index); break;
      case kBack: back.push_back(index); break;
      // Opposite-facing coplanar pieces always go back; same-facing ones go back only when
      // coplanarToBack is set.
      case kOn:
        if (!SameFacing(plane.normal, polygon.normal) || coplanarToBack)
          back.push_back(index);
        else
          front.push_back(index);
        break;
      default: {
        CsgPolygon frontPart, backPart;
        Split(polygon, plane.point, plane.normal, &frontPart, &backPart);
        // The whole polygon is marked deleted and both pieces are appended, so indices already
        // listed stay valid.
        target->deleted[index] = 1;
        front.push_back(target->AddPolygon(frontPart));
        back.push_back(target->AddPolygon(backPart));
        break;
      }
    }
  }
  // With removeBack, pieces reaching solid (-1) are deleted; without it, pieces reaching a front
  // leaf are deleted. Other pieces that end without a further node survive.
  if (removeBack && here.back == -1) {
    for (int index : back) target->deleted[index] = 1;
    back.clear();
  }
  if (!removeBack && here.frontIsLeaf) {
    for (int index : front) target->deleted[index] = 1;
    front.clear();
  }
  if (!front.empty() && !here.frontIsLeaf && here.front != -1)
    ClipPolygons(here.front, front.data(), static_cast<int>(front.size()), target, removeBack, coplanarToBack);
  if (!back.empty() && here.back != -1)
    ClipPolygons(here.back, back.data(), static_cast<int>(back.size()), target, removeBack, coplanarToBack);
}

// Reversing all but the first corner flips the winding in place. Only polygons change, while nodes
// and planes keep their old orientation, and deleted polygons are skipped.
void CsgTree::Invert() {
  for (int i = 0; i < PolygonCount(); ++i) {
    if (deleted[i]) continue;
    std::vector<BspVertex>& v = polygons[i].vertices;
    if (v.size() > 1) std::reverse(v.begin() + 1, v.end());
    polygons[i].normal = polygons[i].normal * -1.0f;
  }
}

// Returns the new index; the copy is marked as never used as a splitter and loses its lightmap.
int CsgTree::AddPolygon(const CsgPolygon& polygon) {
  CsgPolygon copy = polygon;
  copy.usedAsSplitter = 0;
  copy.lightmapIndex = -1;
  polygons.push_back(std::move(copy));
  deleted.push_back(0);
  return PolygonCount() - 1;
}

// A member-wise copy: polygons and arrays are duplicated, while source and each polygon's owner
// still point to the original brushes, which RebuildFromTree compares against.
CsgTree* CsgTree::Clone() const { return new CsgTree(*this); }

// The unit normal of (b - a) × (c - a) after the matrix; collinear corners give zero.
Vector3 CsgTree::PolygonNormal(const BspVertex& a, const BspVertex& b, const BspVertex& c, const Matrix* m) {
  auto at = [m](const BspVertex& v) {
    return TransformCoord(Vector3(v.position[0], v.position[1], v.position[2]), m);
  };
  const Vector3 pa = at(a);
  return Unit((at(b) - pa).Cross(at(c) - pa));
}

// Inclusive on each axis, a box test rather than a distance.
bool CsgTree::NearlyEqual(const Vector3& a, const Vector3& b) {
  return std::fabs(a.x - b.x) <= 0.001f && std::fabs(a.y - b.y) <= 0.001f && std::fabs(a.z - b.z) <= 0.001f;
}

// Each q = normal × edge direction points inward for corners wound counter-clockwise about the
// normal, and the point passes when it is on that side of every edge, edges included. This tests
// the prism over a convex polygon, so callers give a point on its plane, as EdgesPierce does.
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
  // A polygon without corners is never pierced.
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

// Edges lying in the other polygon's plane count as parallel and are skipped, so two overlapping
// polygons on one plane do not count as crossing.
bool PolygonsIntersect(const BrushPolygon* a, const BrushPolygon* b, const Matrix* ma, const Matrix* mb) {
  return EdgesPierce(a, b, ma, mb) || EdgesPierce(b, a, mb, ma);
}
