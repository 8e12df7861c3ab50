/*
 * Turns simple shapes into a list of BspFace records for compiler tests. Rooms, blocks, door walls
 * and tunnels are all cut into axis-aligned rectangles by AddRect, which sets the corners and the
 * normal and passes them to AddPolygon, the one place where a face's vertex array is allocated and
 * appended to faces. The builder owns those arrays until its destructor runs. MakeList and Compile
 * feed the faces to a BspCompiler through AddFace, and Polygons copies them out as brush polygons.
 */
#include "tests/compiler/SceneBuilder.h"

#include <algorithm>

#include "compiler/BspMath.h"
#include "compiler/PlaneTable.h"

SceneBuilder::~SceneBuilder() {
  // Every vertex array here came from new[] in AddPolygon, so pointers taken from faces must not
  // be used after the builder is gone.
  for (BspFace& face : faces) BSPMemoryAllocate::FreeFaceArrays(face);
}

// Needs at least two points. The first edge crossed with the closing edge gives the winding's
// normal. For the square (0,0,0), (1,0,0), (1,1,0), (0,1,0) that is (0,0,1), so asking for
// (0,0,-1) reverses the order after the first point, to 0, 3, 2, 1.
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
    // Texture coordinates are the world x and y, so on a face of constant x the u coordinate does
    // not vary.
    face.vertices[i].uv0[0] = points[i][0];
    face.vertices[i].uv0[1] = points[i][1];
  }
  bspmath::Copy(normal.data(), face.normal);
  face.texture = texture;
  faces.push_back(face);
}

// The plane's axes u and v follow the axis in cyclic order, so axis 0 gives u = y and v = z.
void SceneBuilder::AddRect(int axis, float coord, int sign, const Point& lo, const Point& hi) {
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  // Strips of zero or negative size are dropped, so a door flush with a room edge adds no sliver
  // face.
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

// The low face points to -axis and the high face to +axis, so every normal points out of the
// solid.
void SceneBuilder::AddBlock(const Point& lo, const Point& hi) {
  for (int axis = 0; axis < 3; ++axis) {
    AddRect(axis, lo[size_t(axis)], -1, lo, hi);
    AddRect(axis, hi[size_t(axis)], 1, lo, hi);
  }
}

void SceneBuilder::AddRoomWithDoors(const Point& lo, const Point& hi, const std::vector<Door>& doors) {
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      const float coord = side == 0 ? lo[size_t(axis)] : hi[size_t(axis)];
      // A room wall faces into the room: the low wall points to +axis and the high wall to -axis.
      const int sign = side == 0 ? 1 : -1;
      const Door* door = nullptr;
      for (const Door& d : doors) {
        // A later door on the same wall replaces an earlier one, so each wall gets one hole at
        // most.
        if (d.axis == axis && d.side == side) door = &d;
      }
      if (!door) {
        AddRect(axis, coord, sign, lo, hi);
        continue;
      }
      // The wall around the hole: strips before and after it along u, below and above it
      // along v.
      const size_t u = size_t(axis + 1) % 3, v = size_t(axis + 2) % 3;
      Point a = lo, b = hi;
      // The strips before and after the hole take the full v span, so the strips below and above
      // it take only the hole's u range and never overlap them.
      b[u] = door->lo[u];
      AddRect(axis, coord, sign, a, b);
      a = lo, b = hi;
      a[u] = door->hi[u];
      AddRect(axis, coord, sign, a, b);
      a = lo, b = hi;
      a[u] = door->lo[u], b[u] = door->hi[u], b[v] = door->lo[v];
      AddRect(axis, coord, sign, a, b);
      a = lo, b = hi;
      a[u] = door->lo[u], b[u] = door->hi[u], a[v] = door->hi[v];
      AddRect(axis, coord, sign, a, b);
    }
  }
}

// Sides 1 and 2 pick the two axes other than the tunnel's axis; no faces close the tunnel's ends.
void SceneBuilder::AddTunnel(const Point& lo, const Point& hi, int axis) {
  for (int side = 1; side < 3; ++side) {
    const int wall = (axis + side) % 3;
    AddRect(wall, lo[size_t(wall)], 1, lo, hi);
    AddRect(wall, hi[size_t(wall)], -1, lo, hi);
  }
}

BspFace* SceneBuilder::MakeList(BspCompiler& compiler) {
  BspFace* head = nullptr;
  BspFace* last = nullptr;
  for (const BspFace& face : faces) {
    // AddFace takes the previous face and returns the new one, so the faces are chained in the
    // order they were added.
    last = compiler.AddFace(last, face);
    if (!head) head = last;
  }
  return head;
}

void SceneBuilder::Compile(BspCompiler& compiler, bool portalsAndSets) {
  // Arrays must be allocated before AddFace. Planes are shared before BuildTree, and portals are
  // built before the visible sets.
  compiler.AllocateArrays();
  BspFace* list = MakeList(compiler);
  PlaneTable().ShareFacePlanes(list);
  compiler.BuildTree(0, list);
  if (!portalsAndSets) return;
  compiler.BuildPortals();
  compiler.ComputePVS();
}


std::vector<BrushPolygon> SceneBuilder::Polygons() const {
  std::vector<BrushPolygon> polygons;
  for (const BspFace& face : faces) {
    BrushPolygon polygon;
    polygon.vertices.assign(face.vertices, face.vertices + face.vertexCount);
    polygon.normal = Vector3(face.normal[0], face.normal[1], face.normal[2]);
    // Normals are made unit length here, whatever length AddPolygon was given.
    polygon.normal.Normalize();
    polygon.textureId = face.texture;
    polygons.push_back(polygon);
  }
  return polygons;
}
