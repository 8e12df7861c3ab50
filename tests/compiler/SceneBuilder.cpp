#include "tests/compiler/SceneBuilder.h"

#include <algorithm>

#include "compiler/BspMath.h"
#include "geometry/BspMapFormat.h"

SceneBuilder::~SceneBuilder() {
  for (BspFace& face : faces) BSPMemoryAllocate::FreeFaceArrays(face);
}

void SceneBuilder::AddPolygon(std::vector<Point> points, const Point& normal, uint16_t texture) {
  float e1[3], e2[3], n[3];
  bspmath::Sub(points[1].data(), points[0].data(), e1);
  bspmath::Sub(points.back().data(), points[0].data(), e2);
  bspmath::Cross(e1, e2, n);
  if (bspmath::Dot(n, normal.data()) < 0) std::reverse(points.begin() + 1, points.end());
  BspFace face{};
  face.vertexCount = uint16_t(points.size());
  face.vertices = new BspVertex[points.size()]{};
  for (size_t i = 0; i < points.size(); ++i) {
    bspmath::Copy(points[i].data(), face.vertices[i].position);
    face.vertices[i].diffuse = 0xFFFFFFFF;
    face.vertices[i].uv0[0] = points[i][0];
    face.vertices[i].uv0[1] = points[i][1];
  }
  bspmath::Copy(normal.data(), face.normal);
  face.texture = texture;
  faces.push_back(face);
}

void SceneBuilder::AddRect(int axis, float coord, int sign, const Point& lo, const Point& hi) {
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  if (lo[size_t(u)] >= hi[size_t(u)] || lo[size_t(v)] >= hi[size_t(v)]) return;
  std::vector<Point> corners(4);
  const float us[4] = {lo[size_t(u)], hi[size_t(u)], hi[size_t(u)], lo[size_t(u)]};
  const float vs[4] = {lo[size_t(v)], lo[size_t(v)], hi[size_t(v)], hi[size_t(v)]};
  for (int i = 0; i < 4; ++i) {
    corners[size_t(i)][size_t(axis)] = coord;
    corners[size_t(i)][size_t(u)] = us[i];
    corners[size_t(i)][size_t(v)] = vs[i];
  }
  Point normal = {0, 0, 0};
  normal[size_t(axis)] = float(sign);
  AddPolygon(corners, normal);
}

void SceneBuilder::AddRoom(const Point& lo, const Point& hi) { AddRoomWithDoors(lo, hi, {}); }

void SceneBuilder::AddRoomWithDoors(const Point& lo, const Point& hi,
                                    const std::vector<std::array<Point, 3>>& doors) {
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      const float coord = side == 0 ? lo[size_t(axis)] : hi[size_t(axis)];
      const int sign = side == 0 ? 1 : -1;
      const std::array<Point, 3>* door = nullptr;
      for (const auto& d : doors) {
        if (axis == 0 && int(d[0][0]) == side) door = &d;
      }
      if (!door) {
        AddRect(axis, coord, sign, lo, hi);
        continue;
      }
      // The wall around a hole [y0, y1] x [z0, z1]: strips below, above, left and right.
      const Point& h0 = (*door)[1];
      const Point& h1 = (*door)[2];
      AddRect(0, coord, sign, {0, lo[1], lo[2]}, {0, h0[1], hi[2]});
      AddRect(0, coord, sign, {0, h1[1], lo[2]}, {0, hi[1], hi[2]});
      AddRect(0, coord, sign, {0, h0[1], lo[2]}, {0, h1[1], h0[2]});
      AddRect(0, coord, sign, {0, h0[1], h1[2]}, {0, h1[1], hi[2]});
    }
  }
}

void SceneBuilder::AddTunnel(const Point& lo, const Point& hi) {
  AddRect(1, lo[1], 1, lo, hi);
  AddRect(1, hi[1], -1, lo, hi);
  AddRect(2, lo[2], 1, lo, hi);
  AddRect(2, hi[2], -1, lo, hi);
}

BspFace* SceneBuilder::MakeList(BspCompiler& compiler) {
  BspFace* head = nullptr;
  BspFace* last = nullptr;
  for (const BspFace& face : faces) {
    last = compiler.AddFace(last, face);
    if (!head) head = last;
  }
  return head;
}

void SceneBuilder::Compile(BspCompiler& compiler, bool portalsAndSets) {
  compiler.AllocateArrays();
  compiler.BuildTree(0, MakeList(compiler));
  if (!portalsAndSets) return;
  compiler.BuildPortals();
  compiler.ComputePVS();
}

int LeafAt(const BspCompiler& compiler, const SceneBuilder::Point& point) {
  int node = 0;
  for (;;) {
    const BspNode& record = compiler.nodes[size_t(node)];
    if (BspMapFormat::PointSide(point.data(), compiler.planes[size_t(record.plane)]) != BspMapFormat::kBack) {
      if (record.frontIsLeaf) return record.front;
      node = record.front;
    } else {
      if (record.back < 0) return -1;
      node = record.back;
    }
  }
}

std::vector<int> VisibleLeaves(const BspCompiler& compiler, int leaf) {
  std::vector<uint8_t> bits;
  const auto offset = size_t(compiler.leaves[size_t(leaf)].pvsOffset);
  BspMapFormat::UnpackLeafSet(compiler.pvs.data() + offset, compiler.pvs.size() - offset, compiler.leafCount, bits);
  std::vector<int> result;
  for (int i = 0; i < compiler.leafCount; ++i) {
    if (BspMapFormat::TestBit(bits.data(), i)) result.push_back(i);
  }
  return result;
}
