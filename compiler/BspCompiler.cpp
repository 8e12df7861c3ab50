#include "compiler/BspCompiler.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "compiler/BspMath.h"
#include "geometry/BspMapFormat.h"
#include "geometry/Services.h"
#include "geometry/TextureManager.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/sys/MessageBox.h"
#include "scene/BaseObject.h"

using bspmath::Copy;
using bspmath::Cross;
using bspmath::Dot;
using bspmath::Sub;

int32_t BspCompiler::frameStamp = 0;

namespace {

constexpr int32_t kFront = BspMapFormat::kFront;
constexpr int32_t kBack = BspMapFormat::kBack;
constexpr int32_t kOn = BspMapFormat::kOn;
constexpr int32_t kSpanning = BspMapFormat::kSpanning;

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
      case kBack: ++back; break;
      case kFront: ++front; break;
      default: ++on; ++front; ++back; break;
    }
  }
  if (on == polygon.vertexCount) return kOn;
  if (back == polygon.vertexCount) return kBack;
  if (front == polygon.vertexCount) return kFront;
  return kSpanning;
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
    if (side == kOn) {
      frontPart.push_back(a);
      backPart.push_back(a);
      continue;
    }
    (side == kFront ? frontPart : backPart).push_back(a);
    const int32_t next = sides[size_t(j)];
    if (next == kOn || next == side) continue;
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

BspPortal* Tail(BspPortal* list) {
  while (list->next) list = list->next;
  return list;
}

// Hangs `back` on the tail of `front`; either may be empty.
BspPortal* Concatenate(BspPortal* front, BspPortal* back) {
  if (!front) return back;
  if (!back) return front;
  BspPortal* tail = Tail(front);
  tail->next = back;
  back->prev = tail;
  return front;
}

void NoteLeaf(BspPortal* portal, int32_t leaf) {
  if (portal->leafCount < 2) portal->leaves[portal->leafCount] = leaf;
  if (portal->leafCount < 255) ++portal->leafCount;
}

BspPortal* Alone(BspPortal* portal) {
  portal->next = portal->prev = nullptr;
  return portal;
}

float DiagonalLength(const BspPortal& portal) {
  float boxMin[3], boxMax[3], diagonal[3];
  BspCompiler::GetPolygonBounds(portal, boxMin, boxMax);
  Sub(boxMax, boxMin, diagonal);
  return bspmath::Length(diagonal);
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

// ---- Portals ----

void BspCompiler::BuildPortals() {
  regions_.Compute(nodes, planes, lastNode);
  for (int32_t i = 0; i <= lastNode; ++i) {
    BspPortal* fragment = SendPortalDownTree(0, MakeNodePortal(i));
    while (fragment) {
      BspPortal* next = fragment->next;
      if (next) next->prev = nullptr;
      Alone(fragment);
      int32_t slot = 0;
      if (fragment->leafCount == 2 && FindPortalSlot(fragment, &slot) == 0) {
        portals[size_t(slot)] = fragment;
        if (slot == portalCount) {
          AddLeafPortal(fragment->leaves[0], portalCount);
          AddLeafPortal(fragment->leaves[1], portalCount);
          AppendPortal();
        }
      } else {
        UnlinkPortal(fragment);
      }
      fragment = next;
    }
  }
  regions_ = NodeRegions();
}

void BspCompiler::AddLeafPortal(int32_t leaf, int32_t index) {
  BspLeaf& record = leaves[size_t(leaf)];
  record.portals.push_back(index);
  record.portalCount = int32_t(record.portals.size());
}

// A node's faces can end well short of the leaves on either side of its plane; a square
// sized by them alone would leave part of the opening between two leaves without a portal.
BspPortal* BspCompiler::MakeNodePortal(int32_t node) {
  const BspNode& record = nodes[size_t(node)];
  const BspPlane& plane = planes[size_t(record.plane)];
  BspPortal* square = SquareOnPlane(plane, record.boxMin, record.boxMax);
  NodeRegions::Box region;
  if (regions_.Get(node, region) && !Covers(*square, region)) {
    DeletePortalRecord(square);
    square = SquareOnPlane(plane, region.min, region.max);
  }
  return square;
}

// True when the square reaches over every corner of the box, seen along the square's normal.
bool BspCompiler::Covers(const BspPortal& square, const NodeRegions::Box& box) {
  const float* v = square.vertices[0].position;  // s + u - v
  float centre[3], u[3], w[3];
  for (int axis = 0; axis < 3; ++axis) {
    centre[axis] = (v[axis] + square.vertices[2].position[axis]) / 2;
    u[axis] = (v[axis] - square.vertices[3].position[axis]) / 2;
    w[axis] = (square.vertices[1].position[axis] - v[axis]) / 2;
  }
  for (int c = 0; c < 8; ++c) {
    float corner[3], offset[3];
    for (int axis = 0; axis < 3; ++axis) corner[axis] = (c >> axis & 1) ? box.max[axis] : box.min[axis];
    Sub(corner, centre, offset);
    if (std::fabs(Dot(offset, u)) > Dot(u, u) || std::fabs(Dot(offset, w)) > Dot(w, w)) return false;
  }
  return true;
}

BspPortal* BspCompiler::SquareOnPlane(const BspPlane& plane, const float boxMin[3], const float boxMax[3]) {
  const float* n = plane.normal;
  float c[3], s[3], toPlane[3];
  for (int axis = 0; axis < 3; ++axis) c[axis] = (boxMax[axis] + boxMin[axis]) / 2;
  Sub(plane.point, c, toPlane);
  const float g = Dot(toPlane, n);
  for (int axis = 0; axis < 3; ++axis) s[axis] = c[axis] + g * n[axis];

  const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
  float reference[3] = {0, 0, 0};
  if (az >= ay) {
    reference[ax >= ay ? 1 : 0] = 1;
  } else {
    reference[ax <= az ? 0 : 2] = 1;
  }
  float u[3], v[3], halfDiagonal[3];
  Cross(reference, n, u);
  bspmath::Unit(u);
  Cross(u, n, v);
  bspmath::Unit(v);
  Sub(boxMax, c, halfDiagonal);
  const float w = bspmath::Length(halfDiagonal);
  for (int axis = 0; axis < 3; ++axis) {
    u[axis] *= w;
    v[axis] *= w;
  }

  auto* portal = new BspPortal{};
  Copy(n, portal->normal);
  portal->vertexCount = 4;
  portal->indexCount = 6;
  portal->vertices = new BspVertex[4]{};
  const float signs[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  for (int i = 0; i < 4; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      portal->vertices[i].position[axis] = s[axis] + signs[i][0] * u[axis] + signs[i][1] * v[axis];
    }
    portal->vertices[i].diffuse = 0x5000B400;
  }
  portal->indices = new uint16_t[6]{0, 1, 3, 3, 1, 2};
  return portal;
}

BspPortal* BspCompiler::SendPortalDownTree(int32_t node, BspPortal* portal) {
  const BspNode record = nodes[size_t(node)];
  const BspPlane& plane = planes[size_t(record.plane)];
  switch (PolygonSide(plane, *portal)) {
    case kFront:
      if (record.frontIsLeaf) {
        NoteLeaf(portal, record.front);
        return Alone(portal);
      }
      return SendPortalDownTree(record.front, portal);
    case kBack:
      if (record.back == BspMapFormat::kSolid) {
        DeletePortalRecord(portal);
        return nullptr;
      }
      return SendPortalDownTree(record.back, portal);
    case kOn: {
      BspPortal* list;
      if (record.frontIsLeaf) {
        NoteLeaf(portal, record.front);
        list = Alone(portal);
      } else {
        list = SendPortalDownTree(record.front, portal);
      }
      if (!list || record.back == BspMapFormat::kSolid) return list;
      BspPortal* result = nullptr;
      while (list) {
        BspPortal* fragment = list;
        list = list->next;
        BspPortal* answer = SendPortalDownTree(record.back, Alone(fragment));
        if (answer) result = Concatenate(answer, result);
      }
      return result;
    }
    default: {
      auto* front = new BspPortal{};
      auto* back = new BspPortal{};
      SplitPortal(*portal, plane, *front, *back);
      DeletePortalRecord(portal);
      BspPortal* frontList;
      if (record.frontIsLeaf) {
        NoteLeaf(front, record.front);
        frontList = Alone(front);
      } else {
        frontList = SendPortalDownTree(record.front, front);
      }
      BspPortal* backList = nullptr;
      if (record.back == BspMapFormat::kSolid) {
        DeletePortalRecord(back);
      } else {
        backList = SendPortalDownTree(record.back, back);
      }
      return Concatenate(frontList, backList);
    }
  }
}

void BspCompiler::SplitPortal(const BspPortal& portal, const BspPlane& plane, BspPortal& front,
                              BspPortal& back) {
  SplitPolygon(portal, plane, front, back);
  for (BspPortal* part : {&front, &back}) {
    part->leafCount = portal.leafCount;
    part->leaves[0] = portal.leaves[0];
    part->leaves[1] = portal.leaves[1];
  }
}

int32_t BspCompiler::FindPortalSlot(BspPortal* fragment, int32_t* slot) {
  const int32_t a = fragment->leaves[0], b = fragment->leaves[1];
  for (int32_t i = 0; i < portalCount; ++i) {
    BspPortal* stored = portals[size_t(i)];
    const bool samePair = (stored->leaves[0] == a && stored->leaves[1] == b) ||
                          (stored->leaves[0] == b && stored->leaves[1] == a);
    if (!samePair) continue;
    if (DiagonalLength(*stored) < DiagonalLength(*fragment)) {
      DeletePortalRecord(stored);
      portals[size_t(i)] = nullptr;
      *slot = i;
      return 0;
    }
    return 1;
  }
  *slot = portalCount;
  return 0;
}

void BspCompiler::UnlinkPortal(BspPortal* fragment) {
  if (fragment->prev) fragment->prev->next = fragment->next;
  if (fragment->next) fragment->next->prev = fragment->prev;
  DeletePortalRecord(fragment);
}

void BspCompiler::GetPolygonBounds(const BspPortal& portal, float boxMin[3], float boxMax[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    boxMin[axis] = 99999;
    boxMax[axis] = -99999;
  }
  for (int i = 0; i < portal.vertexCount; ++i) {
    const float* p = portal.vertices[i].position;
    for (int axis = 0; axis < 3; ++axis) {
      if (p[axis] < boxMin[axis]) boxMin[axis] = p[axis];
      if (p[axis] > boxMax[axis]) boxMax[axis] = p[axis];
    }
  }
}

BspPlane BspCompiler::GetPortalPlane(const BspPortal& portal) {
  BspPlane plane;
  Copy(portal.vertices[0].position, plane.point);
  Copy(portal.normal, plane.normal);
  return plane;
}

// ---- Potentially visible set ----

void BspCompiler::ComputePVS() {
  rowBytes = BspMapFormat::RowBytes(leafCount);
  pvs.clear();
  SetUpVisPortals();
  ComputeMightSee();
  FlowAllPortals();
  BuildLeafSets();
}

void BspCompiler::SetUpVisPortals() {
  visPortals.assign(size_t(2 * portalCount), VisPortal{});
  for (int32_t i = 0; i < leafCount; ++i) {
    leaves[size_t(i)].portals.clear();
    leaves[size_t(i)].portalCount = 0;
  }
  skippedPortals = 0;
  size_t j = 0;
  for (int32_t i = 0; i < portalCount; ++i) {
    const BspPortal& portal = *portals[size_t(i)];
    const int32_t a = portal.leaves[0], b = portal.leaves[1];
    const BspPlane plane = GetPortalPlane(portal);
    int32_t sideA = PairSide(a, b, [&](int32_t leaf) { return FaceSide(leaf, plane); });
    if (sideA == kOn) sideA = PairSide(a, b, [&](int32_t leaf) { return CentreSide(leaf, plane); });
    if (sideA == kOn) {
      // The portal is left out; the compile goes on over the others and reports that it is
      // incomplete.
      sys::MessageBox("Fatal Error: Cannot calculate Portal to Leaf Direction", "Error", sys::MB_ICONERROR);
      ++skippedPortals;
      continue;
    }
    const int32_t frontLeaf = sideA == kFront ? a : b;
    const int32_t backLeaf = sideA == kFront ? b : a;
    auto* points = new PortalPoints{};
    points->keep = 1;
    for (int v = 0; v < portal.vertexCount; ++v) {
      const float* p = portal.vertices[v].position;
      points->points.push_back({p[0], p[1], p[2]});
    }
    for (int direction = 0; direction < 2; ++direction) {
      VisPortal& vp = visPortals[j + size_t(direction)];
      vp.points = points;
      Copy(points->points[0].data(), vp.plane.point);
      for (int axis = 0; axis < 3; ++axis) vp.plane.normal[axis] = direction == 0 ? plane.normal[axis] : -plane.normal[axis];
      vp.targetLeaf = direction == 0 ? frontLeaf : backLeaf;
      AddLeafPortal(direction == 0 ? backLeaf : frontLeaf, int32_t(j) + direction);
    }
    j += 2;
  }
  visPortals.resize(j);
}

int32_t BspCompiler::PairSide(int32_t a, int32_t b, const std::function<int32_t(int32_t)>& side) {
  const int32_t sideA = side(a);
  if (sideA != kOn) return sideA;
  const int32_t sideB = side(b);
  return sideB == kFront ? kBack : sideB == kBack ? kFront : kOn;
}

// A leaf's faces lie on its own side of every plane that bounds it, so the face corner
// farthest from the portal's plane tells the side; the centre of the leaf's box need not lie
// in the leaf at all when the leaf is thin and turned.
int32_t BspCompiler::FaceSide(int32_t leaf, const BspPlane& plane) const {
  float farthest = 0;
  int32_t side = kOn;
  const BspLeaf& record = leaves[size_t(leaf)];
  for (int32_t f = record.firstFace; f < record.endFace; ++f) {
    const BspFace& face = faces[size_t(f)];
    for (int i = 0; i < face.vertexCount; ++i) {
      float toPlane[3];
      Sub(plane.point, face.vertices[i].position, toPlane);
      const float d = std::fabs(Dot(toPlane, plane.normal));
      if (d > farthest) {
        farthest = d;
        side = PointSide(face.vertices[i].position, plane);
      }
    }
  }
  return side;
}

int32_t BspCompiler::CentreSide(int32_t leaf, const BspPlane& plane) const {
  const BspLeaf& record = leaves[size_t(leaf)];
  float centre[3];
  for (int axis = 0; axis < 3; ++axis) centre[axis] = (record.boxMin[axis] + record.boxMax[axis]) / 2;
  return PointSide(centre, plane);
}

void BspCompiler::ComputeMightSee() {
  const size_t count = visPortals.size();
  portalFlags.assign(count, 0);
  for (size_t i = 0; i < count; ++i) {
    VisPortal& vp = visPortals[i];
    vp.mightSee.assign(size_t(rowBytes), 0);
    std::fill(portalFlags.begin(), portalFlags.end(), 0);
    flagCount = 0;
    for (size_t k = 0; k < count; ++k) {
      if (k == i) continue;
      const VisPortal& other = visPortals[k];
      const bool onward = SameFacing(vp.plane, other.plane);
      if (OutlineReaches(*other.points, vp.plane, kFront, onward) &&
          OutlineReaches(*vp.points, other.plane, kBack, onward)) {
        portalFlags[k] = 1;
        ++flagCount;
      }
    }
    floodCount = 0;
    FloodMightSee(int32_t(i), vp.targetLeaf);
    vp.mightSeeCount = floodCount;
  }
}

// A leaf thinner than the on-plane band has its way in and its way out on one plane within
// the band. An outline lying wholly on a plane and facing the same way therefore counts as
// passing it, in the flood as in the clips of the flow; one facing back does not.
bool BspCompiler::SameFacing(const BspPlane& a, const BspPlane& b) { return Dot(a.normal, b.normal) > 0; }

bool BspCompiler::OutlineReaches(const PortalPoints& outline, const BspPlane& plane, int32_t side, bool wholeOnCounts) {
  bool allOn = true;
  for (const auto& p : outline.points) {
    const int32_t pointSide = PointSide(p.data(), plane);
    if (pointSide == side) return true;
    allOn &= pointSide == kOn;
  }
  return wholeOnCounts && allOn;
}

void BspCompiler::FloodMightSee(int32_t visPortal, int32_t leaf) {
  uint8_t* mightSee = visPortals[size_t(visPortal)].mightSee.data();
  if (TestBit(mightSee, leaf)) return;
  SetBit(mightSee, leaf);
  ++floodCount;
  for (int32_t k : leaves[size_t(leaf)].portals) {
    if (portalFlags[size_t(k)]) FloodMightSee(visPortal, visPortals[size_t(k)].targetLeaf);
  }
}

void BspCompiler::FlowAllPortals() {
  flowPath_.assign(size_t(leafCount), 0);
  for (int32_t i = NextPortalToFlow(); i >= 0; i = NextPortalToFlow()) {
    VisPortal& vp = visPortals[size_t(i)];
    vp.visible.assign(size_t(rowBytes), 0);
    FlowStep first;
    first.source = vp.points;
    first.plane = vp.plane;
    first.mightSee = vp.mightSee.data();
    FlowThroughLeaf(vp.targetLeaf, i, &first);
    visPortals[size_t(i)].status = 2;
  }
}

int32_t BspCompiler::NextPortalToFlow() {
  int32_t best = -1;
  int32_t lowest = 999999;
  for (size_t i = 0; i < visPortals.size(); ++i) {
    const VisPortal& vp = visPortals[i];
    if (vp.status == 0 && vp.mightSeeCount < lowest) {
      best = int32_t(i);
      lowest = vp.mightSeeCount;
    }
  }
  if (best >= 0) visPortals[size_t(best)].status = 1;
  return best;
}

bool BspCompiler::LeadsSomewhereNew(const uint8_t* mightSee, int32_t visPortal) const {
  const uint8_t* visible = visPortals[size_t(visPortal)].visible.data();
  for (int32_t i = 0; i < rowBytes; ++i) {
    if (mightSee[i] & ~visible[i]) return true;
  }
  return false;
}

void BspCompiler::FlowThroughLeaf(int32_t leaf, int32_t visPortal, FlowStep* previous) {
  SetBit(visPortals[size_t(visPortal)].visible.data(), leaf);
  // A straight line crosses a convex leaf once: the flow never enters a leaf on its own path.
  flowPath_[size_t(leaf)] = 1;
  std::vector<uint8_t> mightSee(static_cast<size_t>(rowBytes));
  FlowStep step;
  step.mightSee = mightSee.data();
  const std::vector<int32_t> exits = leaves[size_t(leaf)].portals;
  for (int32_t k : exits) {
    const VisPortal& through = visPortals[size_t(k)];
    if (!TestBit(previous->mightSee, through.targetLeaf) || flowPath_[size_t(through.targetLeaf)]) continue;
    const uint8_t* test = through.status == 2 ? through.visible.data() : through.mightSee.data();
    for (int32_t i = 0; i < rowBytes; ++i) step.mightSee[i] = previous->mightSee[i] & test[i];
    if (!LeadsSomewhereNew(step.mightSee, visPortal)) continue;

    step.plane = through.plane;
    BspPlane backPlane = through.plane;
    for (float& component : backPlane.normal) component = -component;
    bool goingBack = true;
    for (int axis = 0; axis < 3; ++axis) {
      goingBack &= std::fabs(previous->plane.normal[axis] - backPlane.normal[axis]) <= 0.001f;
    }
    if (goingBack) continue;

    const BspPlane vpPlane = visPortals[size_t(visPortal)].plane;
    const bool onward = SameFacing(through.plane, vpPlane);
    PortalPoints* target = ClipPortalPoints(through.points, vpPlane, onward);
    if (!target) continue;
    if (!previous->pass) {
      step.source = previous->source;
      step.pass = target;
      FlowThroughLeaf(through.targetLeaf, visPortal, &step);
      FreePortalPoints(target);
      continue;
    }
    target = ClipPortalPoints(target, previous->plane, SameFacing(through.plane, previous->plane));
    if (!target) continue;
    PortalPoints* source = ClipPortalPoints(CopyPortalPoints(previous->source), backPlane, onward);
    if (!source) {
      FreePortalPoints(target);
      continue;
    }
    if (!ClipBySeparatorLevels(previous->pass, source, target)) continue;
    step.source = source;
    step.pass = target;
    FlowThroughLeaf(through.targetLeaf, visPortal, &step);
    FreePortalPoints(source);
    FreePortalPoints(target);
  }
  flowPath_[size_t(leaf)] = 0;
}

bool BspCompiler::ClipBySeparatorLevels(PortalPoints* pass, PortalPoints*& source, PortalPoints*& target) {
  // Levels 1 and 2 narrow the target by planes that separate source and pass, 3 and 4 the
  // source by planes that separate target and pass; testLevel says how many run.
  for (int level = 1; level <= testLevel && level <= 4; ++level) {
    const bool flip = level % 2 == 0;
    PortalPoints*& clipped = level <= 2 ? target : source;
    PortalPoints* other = level <= 2 ? source : target;
    clipped = flip ? ClipBySeparators(pass, other, clipped, true) : ClipBySeparators(other, pass, clipped, false);
    if (!clipped) {
      FreePortalPoints(other);
      return false;
    }
  }
  return true;
}

PortalPoints* BspCompiler::ClipPortalPoints(PortalPoints* points, const BspPlane& plane, bool keepOn) {
  const size_t count = points->points.size();
  std::vector<int32_t> sides(count + 1);
  std::vector<float> distances(count + 1);
  const float planeDistance = Dot(plane.point, plane.normal);
  bool anyFront = false, anyBack = false;
  for (size_t i = 0; i < count; ++i) {
    const float* p = points->points[i].data();
    sides[i] = PointSide(p, plane);
    distances[i] = Dot(p, plane.normal) - planeDistance;
    anyFront |= sides[i] == kFront;
    anyBack |= sides[i] == kBack;
  }
  sides[count] = sides[0];
  distances[count] = distances[0];
  if (keepOn && !anyFront && !anyBack) return points;
  if (!anyFront) {
    FreePortalPoints(points);
    return nullptr;
  }
  if (!anyBack) return points;

  PortalPoints* clipped = NewPortalPoints(int32_t(count) + 4);
  for (size_t i = 0; i < count; ++i) {
    const auto& p = points->points[i];
    if (sides[i] == kOn) {
      clipped->points.push_back(p);
      continue;
    }
    if (sides[i] == kFront) clipped->points.push_back(p);
    if (sides[i + 1] == kOn || sides[i + 1] == sides[i]) continue;
    const auto& q = points->points[(i + 1) % count];
    const float t = distances[i] / (distances[i] - distances[i + 1]);
    std::array<float, 3> crossing;
    for (int axis = 0; axis < 3; ++axis) {
      if (plane.normal[axis] == 1) {
        crossing[size_t(axis)] = planeDistance;
      } else if (plane.normal[axis] == -1) {
        crossing[size_t(axis)] = -planeDistance;
      } else {
        crossing[size_t(axis)] = p[size_t(axis)] + t * (q[size_t(axis)] - p[size_t(axis)]);
      }
    }
    clipped->points.push_back(crossing);
  }
  if (clipped->points.size() > count + 4) {
    sys::MessageBox("ERROR : ClipPortalPoints - Number of Verts exceeded estimate", "ERROR", sys::MB_ICONERROR);
  }
  FreePortalPoints(points);
  return clipped;
}

PortalPoints* BspCompiler::ClipBySeparators(PortalPoints* source, PortalPoints* pass,
                                            PortalPoints* target, bool flip) {
  const auto& s = source->points;
  const auto& through = pass->points;
  const size_t count = s.size();
  for (size_t i = 0; i < count; ++i) {
    const size_t l = (i + 1) % count;
    for (size_t j = 0; j < through.size(); ++j) {
      float edge[3], toPass[3];
      BspPlane plane;
      Sub(s[l].data(), s[i].data(), edge);
      Sub(through[j].data(), s[i].data(), toPass);
      Cross(edge, toPass, plane.normal);
      if (Dot(plane.normal, plane.normal) < 0.1f) continue;
      bspmath::Unit(plane.normal);
      Copy(through[j].data(), plane.point);

      int32_t decider = kOn;
      for (size_t m = 0; m < count && decider == kOn; ++m) {
        if (m != i && m != l) decider = PointSide(s[m].data(), plane);
      }
      if (decider == kOn) continue;
      if (decider == kFront) {
        for (float& component : plane.normal) component = -component;
      }

      bool anyBehind = false, anyFront = false;
      for (size_t m = 0; m < through.size(); ++m) {
        if (m == j) continue;
        const int32_t side = PointSide(through[m].data(), plane);
        anyBehind |= side == kBack;
        anyFront |= side == kFront;
      }
      if (anyBehind || !anyFront) continue;

      if (flip) {
        for (float& component : plane.normal) component = -component;
      }
      target = ClipPortalPoints(target, plane, false);
      if (!target) return nullptr;
    }
  }
  return target;
}

void BspCompiler::BuildLeafSets() {
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  pvs.clear();
  for (int32_t i = 0; i < leafCount; ++i) {
    std::fill(row.begin(), row.end(), 0);
    BspLeaf& leaf = leaves[size_t(i)];
    leaf.pvsOffset = int32_t(pvs.size());
    SetBit(row.data(), i);
    for (int32_t k : leaf.portals) {
      const std::vector<uint8_t>& visible = visPortals[size_t(k)].visible;
      for (size_t b = 0; b < visible.size(); ++b) row[b] |= visible[b];
    }
    PackLeafSet(row.data(), pvs);
  }
  pvs.shrink_to_fit();
  pvsSize = int32_t(pvs.size());
}

int32_t BspCompiler::PackLeafSet(const uint8_t* row, std::vector<uint8_t>& out) const {
  return int32_t(BspMapFormat::PackLeafSet(row, rowBytes, out));
}

PortalPoints* BspCompiler::NewPortalPoints(int32_t count) {
  auto* list = new PortalPoints{};
  list->points.reserve(size_t(count));
  return list;
}

PortalPoints* BspCompiler::CopyPortalPoints(const PortalPoints* list) {
  auto* copy = new PortalPoints{};
  copy->points = list->points;
  return copy;
}

void BspCompiler::FreePortalPoints(PortalPoints* list) {
  if (list && list->keep != 1) delete list;
}

void BspCompiler::SetBit(uint8_t* set, int32_t leaf) { BspMapFormat::SetBit(set, leaf); }

bool BspCompiler::TestBit(const uint8_t* set, int32_t leaf) { return BspMapFormat::TestBit(set, leaf); }

void BspCompiler::FreeVisData() {
  for (size_t j = 0; j < visPortals.size(); j += 2) delete visPortals[j].points;
  std::vector<VisPortal>().swap(visPortals);
}

// ---- Segments ----

bool BspCompiler::SegmentClear(Vector3 p, Vector3 q, int32_t node) const {
  if (!HasTree()) return true;
  return SegmentWalk(p, q, node, nullptr);
}

bool BspCompiler::SegmentWalk(const Vector3& p, const Vector3& q, int32_t node, const LeafTest& leafClear) const {
  const BspNode& record = nodes[size_t(node)];
  const BspPlane& plane = planes[size_t(record.plane)];
  const float pa[3] = {p.x, p.y, p.z}, qa[3] = {q.x, q.y, q.z};
  const int32_t sp = PointSide(pa, plane), sq = PointSide(qa, plane);
  const bool solidBehind = record.back == BspMapFormat::kSolid;
  auto frontLeafClear = [&] { return !leafClear || leafClear(record.front); };
  const bool crossing = (sp == kFront && sq == kBack) || (sp == kBack && sq == kFront);
  if (crossing) {
    if (solidBehind) return false;
    float x[3] = {pa[0], pa[1], pa[2]}, t = 0;
    IntersectEdge(pa, qa, plane.point, plane.normal, x, &t);
    const Vector3 cut(x[0], x[1], x[2]);
    const Vector3& frontEnd = sp == kFront ? p : q;
    const Vector3& backEnd = sp == kFront ? q : p;
    if (record.frontIsLeaf) return frontLeafClear() && SegmentWalk(backEnd, cut, record.back, leafClear);
    return SegmentWalk(frontEnd, cut, record.front, leafClear) && SegmentWalk(backEnd, cut, record.back, leafClear);
  }
  if ((sp == kOn && sq == kOn) || sp == kFront || sq == kFront) {
    return record.frontIsLeaf ? frontLeafClear() : SegmentWalk(p, q, record.front, leafClear);
  }
  return !solidBehind && SegmentWalk(p, q, record.back, leafClear);
}

bool BspCompiler::OffsetSegmentClear(Vector3 point, float length, int32_t node) const {
  if (!HasTree()) return true;
  const BspNode& record = nodes[size_t(node)];
  const BspPlane& plane = planes[size_t(record.plane)];
  const float p[3] = {point.x, point.y, point.z};
  const int32_t sp = PointSide(p, plane);
  const float step = sp == kBack ? length : -length;
  const float q[3] = {p[0] + step * plane.normal[0], p[1] + step * plane.normal[1], p[2] + step * plane.normal[2]};
  const int32_t sq = PointSide(q, plane);
  const bool solidBehind = record.back == BspMapFormat::kSolid;
  auto front = [&] { return record.frontIsLeaf || OffsetSegmentClear(point, length, record.front); };
  auto back = [&] { return !solidBehind && OffsetSegmentClear(point, length, record.back); };
  if ((sp == kFront && sq == kBack) || (sp == kBack && sq == kFront)) {
    if (solidBehind) return false;
    return record.frontIsLeaf ? back() : front() && back();
  }
  if ((sp == kOn && sq == kOn) || sp == kFront || sq == kFront) return front();
  return back();
}

int32_t BspCompiler::LeafOfPoint(const Vector3& point) const {
  if (!HasTree()) return -1;
  const float p[3] = {point.x, point.y, point.z};
  int32_t node = 0;
  for (;;) {
    const BspNode& record = nodes[size_t(node)];
    if (PointSide(p, planes[size_t(record.plane)]) != BspMapFormat::kBack) {
      if (record.frontIsLeaf) return record.front;
      node = record.front;
    } else {
      if (record.back == BspMapFormat::kSolid) return -1;
      node = record.back;
    }
  }
}

std::vector<int32_t> BspCompiler::VisibleLeaves(int32_t leaf) const {
  std::vector<uint8_t> bits;
  const size_t offset = size_t(leaves[size_t(leaf)].pvsOffset);
  if (offset <= pvs.size()) BspMapFormat::UnpackLeafSet(pvs.data() + offset, pvs.size() - offset, leafCount, bits);
  std::vector<int32_t> result;
  for (int32_t i = 0; i < leafCount && !bits.empty(); ++i) {
    if (TestBit(bits.data(), i)) result.push_back(i);
  }
  return result;
}

// ---- Drawing ----

void BspCompiler::DrawVisibleFrom(const Vector3& point) {
  if (busy) return;
  const int32_t leaf = LeafOfPoint(point);
  if (leaf >= 0) DrawLeafSet(leaf);
}

void BspCompiler::DrawLeafSet(int32_t leaf) {
  gfx::Device* device = Services::Get().GetDevice();
  if (!device) return;
  ++frameStamp;
  device->SetTexture(0, nullptr);
  device->SetVertexShader(kBspVertexFormat);
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  for (int32_t v : VisibleLeaves(leaf)) {
    const BspLeaf& record = leaves[size_t(v)];
    for (int32_t f = record.firstFace; f < record.endFace; ++f) {
      const BspFace& face = faces[size_t(f)];
      device->SetTexture(0, theTextureManager ? theTextureManager->GetTexture(face.texture) : nullptr);
      if (lightmapsReady) {
        device->SetTexture(1, theTextureManager ? theTextureManager->GetLightmapTexture(face.lightmap) : nullptr);
        device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_MODULATE2X);
        device->SetTextureStageState(1, gfx::TSS_COLORARG1, gfx::TA_CURRENT);
        device->SetTextureStageState(1, gfx::TSS_COLORARG2, gfx::TA_TEXTURE);
        device->SetTextureStageState(1, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
        device->SetTextureStageState(1, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
      }
      device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW);
      device->SetVertexShader(kBspVertexFormat);
      device->DrawIndexedPrimitiveUP(gfx::PT_TRIANGLELIST, 0, face.vertexCount, face.indexCount / 3u, face.indices,
                                     gfx::FMT_INDEX16, face.vertices, sizeof(BspVertex));
    }
    device->SetTexture(1, nullptr);
    device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
    for (int32_t index : record.objects) {
      BaseObject* object = objects[size_t(index)];
      if (!object || object->GetDrawStamp() == frameStamp) continue;
      object->Render(nullptr, nullptr);
      object->SetDrawStamp(frameStamp);
    }
    device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
  }
  device->SetTexture(0, nullptr);
  device->SetTexture(1, nullptr);
  device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
}

void BspCompiler::DrawPortals() {
  gfx::Device* device = Services::Get().GetDevice();
  if (!device || busy) return;
  device->SetVertexShader(kBspVertexFormat);
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->SetTexture(0, nullptr);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  for (int32_t i = 0; i < portalCount; ++i) {
    const BspPortal* portal = portals[size_t(i)];
    if (!portal) continue;
    device->DrawIndexedPrimitiveUP(gfx::PT_TRIANGLELIST, 0, portal->vertexCount, portal->indexCount / 3u,
                                   portal->indices, gfx::FMT_INDEX16, portal->vertices, sizeof(BspVertex));
  }
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
}
