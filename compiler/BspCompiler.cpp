// Tree building. The compile hands over one list of the committed brushes' faces (AddFace);
// BuildTree turns it into a solid-leaf BSP tree: each node splits by the plane of the face
// that least unbalances and cuts the list, faces in front (and those on the plane facing the
// same way) go down the front, a front with no unused splitter left becomes a leaf of
// convex faces, and nothing behind a plane means solid space. The portals pass gets the
// nodes with their planes and boxes, and the leaves with their faces and boxes, in the arrays
// of BSPMemoryAllocate.
//
// Also here, the polygon routines that every later pass uses on faces and portals alike:
// the side of a point or polygon against a plane (within the on-plane band), the split by a
// plane and the crossing of an edge with a plane.
#include "compiler/BspCompiler.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "compiler/BspMath.h"
#include "geometry/BspMapFormat.h"

using bspmath::Copy;
using bspmath::Cross;
using bspmath::Dot;
using bspmath::Sub;

namespace {

uint16_t* NewFanIndices(int count) {
  auto* indices = new uint16_t[size_t(3 * (count - 2))];
  for (int i = 0; i + 2 < count; ++i) {
    indices[3 * i] = 0;
    indices[3 * i + 1] = uint16_t(i + 1);
    indices[3 * i + 2] = uint16_t(i + 2);
  }
  return indices;
}

// Gives a face or portal the vertices, fan indices and normal of a polygon.
template <class Polygon>
void SetPolygon(Polygon& polygon, const std::vector<BspVertex>& vertices, const float normal[3]) {
  const int count = int(vertices.size());
  polygon.vertexCount = uint16_t(count);
  polygon.indexCount = uint16_t(count >= 3 ? 3 * count - 6 : 0);
  polygon.vertices = new BspVertex[size_t(count)];
  std::memcpy(polygon.vertices, vertices.data(), sizeof(BspVertex) * size_t(count));
  polygon.indices = count >= 3 ? NewFanIndices(count) : nullptr;
  Copy(normal, polygon.normal);
}

template <class Polygon>
int32_t ClassifyPolygon(const BspPlane& plane, const Polygon& polygon) {
  int front = 0, back = 0, on = 0;
  for (int i = 0; i < polygon.vertexCount; ++i) {
    switch (BspMapFormat::PointSide(polygon.vertices[i].position, plane)) {
      case BspCompiler::kBack: ++back; break;
      case BspCompiler::kFront: ++front; break;
      default: ++on; ++front; ++back; break;
    }
  }
  if (on == polygon.vertexCount) return BspCompiler::kOn;
  if (back == polygon.vertexCount) return BspCompiler::kBack;
  if (front == polygon.vertexCount) return BspCompiler::kFront;
  return BspCompiler::kSpanning;
}

// Cuts a polygon by a plane into its front and back parts. A vertex on the plane goes to
// both; a crossing edge adds its crossing point to both, with the colour of the edge's start
// and interpolated texture coordinates; light-map coordinates start at zero.
template <class Polygon>
void SplitPolygon(const Polygon& polygon, const BspPlane& plane, Polygon& front, Polygon& back) {
  const int n = polygon.vertexCount;
  std::vector<int32_t> sides(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) sides[size_t(i)] = BspMapFormat::PointSide(polygon.vertices[i].position, plane);
  std::vector<BspVertex> frontPart, backPart;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const BspVertex& a = polygon.vertices[i];
    const int32_t side = sides[size_t(i)];
    if (side == BspCompiler::kOn) {
      frontPart.push_back(a);
      backPart.push_back(a);
      continue;
    }
    (side == BspCompiler::kFront ? frontPart : backPart).push_back(a);
    const int32_t next = sides[size_t(j)];
    if (next == BspCompiler::kOn || next == side) continue;
    const BspVertex& b = polygon.vertices[j];
    BspVertex crossing = a;
    float t = 0;
    BspCompiler::IntersectEdge(a.position, b.position, plane.point, plane.normal, crossing.position, &t);
    crossing.uv0[0] = a.uv0[0] + t * (b.uv0[0] - a.uv0[0]);
    crossing.uv0[1] = a.uv0[1] + t * (b.uv0[1] - a.uv0[1]);
    crossing.uv1[0] = crossing.uv1[1] = 0;
    frontPart.push_back(crossing);
    backPart.push_back(crossing);
  }
  SetPolygon(front, frontPart, polygon.normal);
  SetPolygon(back, backPart, polygon.normal);
}

// The normal of a polygon by Newell's method: robust when some vertices are collinear.
void NewellNormal(const BspVertex* vertices, int count, float normal[3]) {
  normal[0] = normal[1] = normal[2] = 0;
  for (int i = 0; i < count; ++i) {
    const float* a = vertices[i].position;
    const float* b = vertices[(i + 1) % count].position;
    normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
    normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
    normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
}

// The unit normal of a face: (p1 - p0) x (pLast - p0), or Newell's normal when those three
// vertices are (nearly) collinear.
void FaceNormal(const BspVertex* vertices, int count, float normal[3]) {
  float e1[3], e2[3];
  Sub(vertices[1].position, vertices[0].position, e1);
  Sub(vertices[count - 1].position, vertices[0].position, e2);
  Cross(e1, e2, normal);
  const float scale = Dot(e1, e1) * Dot(e2, e2);
  if (Dot(normal, normal) <= 1e-10f * scale) NewellNormal(vertices, count, normal);
  bspmath::Unit(normal);
}

void InsertAtHead(BspFace*& list, BspFace* face) {
  face->next = list;
  list = face;
}

bool HasUnusedSplitter(const BspFace* list) {
  for (; list; list = list->next) {
    if (!list->usedAsSplitter) return true;
  }
  return false;
}

}  // namespace

// ---- Tree construction ----

BspFace* BspCompiler::AddFace(BspFace* previous, const BspFace& face) {
  auto* record = new BspFace{};
  const int count = face.vertexCount;
  record->vertexCount = face.vertexCount;
  record->vertices = new BspVertex[size_t(count)];
  std::memcpy(record->vertices, face.vertices, sizeof(BspVertex) * size_t(count));
  record->texture = face.texture;
  record->indexCount = uint16_t(3 * count - 6);
  record->indices = NewFanIndices(count);
  FaceNormal(record->vertices, count, record->normal);
  if (previous) previous->next = record;
  return record;
}

int32_t BspCompiler::PointSide(const float point[3], const BspPlane& plane) {
  return BspMapFormat::PointSide(point, plane);
}

int32_t BspCompiler::PolygonSide(const BspPlane& plane, const BspFace& face) {
  return ClassifyPolygon(plane, face);
}

int32_t BspCompiler::PolygonSide(const BspPlane& plane, const BspPortal& portal) {
  return ClassifyPolygon(plane, portal);
}

int32_t BspCompiler::ChooseSplitter(BspFace* list) {
  if (!list) return -1;
  // A list made only of faces that split higher up chooses among those, so the build ends.
  const bool anyUnused = HasUnusedSplitter(list);
  BspFace* best = nullptr;
  int lowest = 1000000;
  for (BspFace* candidate = list; candidate; candidate = candidate->next) {
    if (anyUnused && candidate->usedAsSplitter) continue;
    BspPlane plane;
    Copy(candidate->vertices[0].position, plane.point);
    Copy(candidate->normal, plane.normal);
    int front = 0, back = 0, spanning = 0;
    for (const BspFace* face = list; face; face = face->next) {
      switch (PolygonSide(plane, *face)) {
        case kFront: ++front; break;
        case kBack: ++back; break;
        case kSpanning: ++spanning; break;
        default: break;
      }
    }
    const int score = std::abs(front - back) + 3 * spanning;
    if (score < lowest) {
      best = candidate;
      lowest = score;
    }
  }
  best->usedAsSplitter = 1;
  Copy(best->vertices[0].position, planes[size_t(planeCount)].point);
  Copy(best->normal, planes[size_t(planeCount)].normal);
  AppendPlane();
  return planeCount - 1;
}

void BspCompiler::BuildTree(int32_t node, BspFace* list) {
  if (!list) return;
  nodes[size_t(node)].plane = ChooseSplitter(list);
  const BspPlane plane = planes[size_t(nodes[size_t(node)].plane)];
  float boxMin[3] = {40000, 40000, 40000};
  float boxMax[3] = {-40000, -40000, -40000};
  BspFace* frontList = nullptr;
  BspFace* backList = nullptr;
  while (list) {
    BspFace* face = list;
    list = list->next;
    switch (PolygonSide(plane, *face)) {
      case kFront: InsertAtHead(frontList, face); break;
      case kBack: InsertAtHead(backList, face); break;
      case kOn:
        // Coplanar faces facing the same way as the splitter stay in front.
        InsertAtHead(Dot(plane.normal, face->normal) > 0 ? frontList : backList, face);
        break;
      default: {
        auto* front = new BspFace{};
        auto* back = new BspFace{};
        SplitFace(*face, plane, *front, *back);
        for (BspFace* part : {front, back}) {
          part->usedAsSplitter = face->usedAsSplitter;
          part->texture = face->texture;
          part->lightmap = face->lightmap;
        }
        DeleteFaceRecord(face);
        InsertAtHead(frontList, front);
        InsertAtHead(backList, back);
        break;
      }
    }
  }
  GrowBounds(boxMin, boxMax, frontList);
  float leafMin[3], leafMax[3];
  Copy(boxMin, leafMin);
  Copy(boxMax, leafMax);
  GrowBounds(boxMin, boxMax, backList);
  Copy(boxMin, nodes[size_t(node)].boxMin);
  Copy(boxMax, nodes[size_t(node)].boxMax);

  if (HasUnusedSplitter(frontList)) {
    const int32_t front = lastNode + 1;
    nodes[size_t(node)].frontIsLeaf = 0;
    nodes[size_t(node)].front = front;
    AppendNode();
    BuildTree(front, frontList);
  } else {
    CloseLeaf(node, frontList, leafMin, leafMax);
  }

  if (backList) {
    const int32_t back = lastNode + 1;
    nodes[size_t(node)].back = back;
    AppendNode();
    BuildTree(back, backList);
  } else {
    nodes[size_t(node)].back = BspMapFormat::kSolid;
  }
}

void BspCompiler::CloseLeaf(int32_t node, BspFace* frontList, const float boxMin[3],
                            const float boxMax[3]) {
  leaves[size_t(leafCount)].firstFace = faceCount;
  while (frontList) {
    BspFace* face = frontList;
    frontList = frontList->next;
    faces[size_t(faceCount)] = *face;
    faces[size_t(faceCount)].next = nullptr;
    delete face;  // its arrays now belong to the copy
    AppendFace();
  }
  BspLeaf& leaf = leaves[size_t(leafCount)];
  leaf.endFace = faceCount;
  Copy(boxMin, leaf.boxMin);
  Copy(boxMax, leaf.boxMax);
  nodes[size_t(node)].front = leafCount;
  nodes[size_t(node)].frontIsLeaf = 1;
  AppendLeaf();
}

void BspCompiler::SplitFace(const BspFace& face, const BspPlane& plane, BspFace& front, BspFace& back) {
  SplitPolygon(face, plane, front, back);
}

void BspCompiler::SplitPortal(const BspPortal& portal, const BspPlane& plane, BspPortal& front,
                              BspPortal& back) {
  SplitPolygon(portal, plane, front, back);
  for (BspPortal* part : {&front, &back}) {
    part->leafCount = portal.leafCount;
    part->leaves[0] = portal.leaves[0];
    part->leaves[1] = portal.leaves[1];
    part->partingPlane = portal.partingPlane;
  }
}

bool BspCompiler::IntersectEdge(const float a[3], const float b[3], const float planePoint[3],
                                const float planeNormal[3], float out[3], float* t) {
  float e[3], toPlane[3];
  Sub(b, a, e);
  const float den = Dot(e, planeNormal);
  if (std::fabs(den) < 0.001f) return false;
  Sub(planePoint, a, toPlane);
  *t = Dot(toPlane, planeNormal) / den;
  if (*t < 0 || *t > 1) return false;
  for (int axis = 0; axis < 3; ++axis) out[axis] = a[axis] + *t * e[axis];
  return true;
}

void BspCompiler::GrowBounds(float boxMin[3], float boxMax[3], const BspFace* list) {
  for (; list; list = list->next) {
    for (int i = 0; i < list->vertexCount; ++i) {
      const float* p = list->vertices[i].position;
      for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] < boxMin[axis]) boxMin[axis] = p[axis];
        if (p[axis] > boxMax[axis]) boxMax[axis] = p[axis];
      }
    }
  }
}
