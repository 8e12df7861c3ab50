// Portals. For every node, a square on its plane, large enough to cover the node's region,
// is sent down the tree from the root: split where it spans a plane, dropped where it
// reaches solid space, and noted by each leaf it ends in. A fragment that ends between
// exactly two leaves is an opening between them; of the fragments joining the same pair the
// one with the longest diagonal is kept. A fragment reaches two leaves only through a node
// whose plane it lies on, going down the front to the first and down the back to the second;
// it keeps that parting plane, which tells the visibility pass which leaf lies in front of the
// portal even where both leaves' faces lie on its plane. The visibility pass gets the portals
// array, each portal with its outline, its two leaves and that plane, and each leaf's list of
// its portals.
#include "compiler/BspCompiler.h"

#include <cmath>

#include "compiler/BspMath.h"
#include "geometry/BspMapFormat.h"

using bspmath::Copy;
using bspmath::Cross;
using bspmath::Dot;
using bspmath::Sub;

namespace {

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
        if (fragment->leafCount == 1) fragment->partingPlane = record.plane;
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
