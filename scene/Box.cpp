/*
 * Builds an oriented box's eight corners, three face axes and bounding sphere and box from angles,
 * half extents and a centre, then uses them for ray tests and for filling draw-queue vertices. Set
 * has to run first, because every test and AddQuads reads the corners and axes it stores. The ray
 * tests walk a fixed table of twelve triangles, two per face, while IntersectOrientedBox clips the
 * ray against three slabs.
 */
#include "scene/Box.h"

#include <cmath>
#include <cstring>

namespace {

// The draw queue's 48-byte vertex (format 0x2D2).
struct QueueVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse;
  uint32_t specular;
  float u0, v0, u1, v1;
};
static_assert(sizeof(QueueVertex) == 48);

// Two triangles per face, indexing corners; before rotation, corners 0 to 3 have +y and 4 to 7
// have −y.
constexpr int kTriangles[12][3] = {{0, 1, 2}, {2, 3, 0}, {7, 6, 5}, {5, 4, 7}, {0, 4, 5}, {5, 1, 0},
                                   {1, 5, 6}, {6, 2, 1}, {2, 6, 7}, {7, 3, 2}, {3, 7, 4}, {4, 0, 3}};
// The same six faces as loops of four corners; AddQuads splits each one into corners 0,1,2 and
// 2,3,0.
constexpr int kQuads[6][4] = {{3, 0, 1, 2}, {4, 7, 6, 5}, {1, 0, 4, 5}, {2, 1, 5, 6}, {3, 2, 6, 7}, {0, 3, 7, 4}};

Vector3 NormalizedCross(const Vector3& a, const Vector3& b) {
  Vector3 n = a.Cross(b);
  n.Normalize();
  return n;
}

}  // namespace

void Box::Set(double angleX, double angleY, double angleZ, double halfX, double halfY, double halfZ, Vector3 c,
              int bucket) {
  angles[0] = angleX;
  angles[1] = angleY;
  angles[2] = angleZ;
  halfExtents[0] = halfX;
  halfExtents[1] = halfY;
  halfExtents[2] = halfZ;
  centre = c;
  renderBucket = bucket;
  const float hx = static_cast<float>(halfX), hy = static_cast<float>(halfY), hz = static_cast<float>(halfZ);
  const Vector3 unrotated[8] = {{hx, hy, hz},   {hx, hy, -hz},   {-hx, hy, -hz},  {-hx, hy, hz},
                                {hx, -hy, hz},  {hx, -hy, -hz},  {-hx, -hy, -hz}, {-hx, -hy, hz}};
  bounds.Reset();
  box.Reset();
  // Degrees to radians with 3.1415 for pi.
  const double ax = angleX * 3.1415 / 180, ay = angleY * 3.1415 / 180, az = angleZ * 3.1415 / 180;
  // Each corner turns about x, then y, then z, and only then moves to the centre.
  for (int i = 0; i < 8; ++i) {
    double x = unrotated[i].x, y = unrotated[i].y, z = unrotated[i].z;
    double t = y * std::cos(ax) - z * std::sin(ax);
    z = y * std::sin(ax) + z * std::cos(ax);
    y = t;
    t = x * std::cos(ay) + z * std::sin(ay);
    z = z * std::cos(ay) - x * std::sin(ay);
    x = t;
    t = x * std::cos(az) - y * std::sin(az);
    y = x * std::sin(az) + y * std::cos(az);
    x = t;
    corners[i] = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) + centre;
    bounds.AddPoint(corners[i].x, corners[i].y, corners[i].z);
    box.AddPoint(corners[i].x, corners[i].y, corners[i].z);
  }
  bounds.Compute();
  box.Compute();
  const Vector3* k = corners;
  // Before rotation these come out as −z, −x and −y. For axes[0], k0−k4 is (0,2hy,0) and k0−k3 is
  // (2hx,0,0), and their cross product points along −z. The slab test does not depend on the sign.
  axes[0] = NormalizedCross(k[0] - k[4], k[0] - k[3]);
  axes[1] = NormalizedCross(k[1] - k[0], k[5] - k[1]);
  axes[2] = NormalizedCross(k[0] - k[3], k[0] - k[1]);
}

bool Box::IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) {
  for (const auto& t : kTriangles)
    if (IntersectTriangle(origin, dir, corners[t[0]], corners[t[1]], corners[t[2]], hit)) return true;
  return false;
}

bool Box::TestRay(const Vector3& origin, const Vector3& dir) {
  for (const auto& t : kTriangles)
    if (TestTriangle(origin, dir, corners[t[0]], corners[t[1]], corners[t[2]])) return true;
  return false;
}

void Box::Save(RecordWriter& out) {}

bool Box::IntersectOrientedBox(Vector3 origin, Vector3 dir, Vector3* hit) {
  double tmin = -9999999999.9, tmax = 9999999999.9;
  const Vector3 p = centre - origin;
  // Reorders the half extents to match axes, whose order is z, x, y.
  const double half[3] = {halfExtents[2], halfExtents[0], halfExtents[1]};
  for (int i = 0; i < 3; ++i) {
    // e is the distance from the origin to the centre along the axis and f the ray's rate along
    // it. Example: unit box at the origin, origin (0,0,−5), dir (0,0,1); on axes[0] = (0,0,−1), e
    // = −5, f = −1, so t1 = 4 and t2 = 6.
    const double e = Dot(axes[i], p), f = Dot(axes[i], dir), h = half[i];
    // A ray parallel to a slab misses when the origin lies outside it, that is when |e| > h.
    if (std::fabs(f) > 0.0001) {
      double t1 = (e + h) / f, t2 = (e - h) / f;
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > tmin) tmin = t1;
      if (t2 < tmax) tmax = t2;
      if (tmin > tmax || tmax < 0) return false;
    } else if (-e - h > 0 || -e + h < 0) {
      return false;
    }
  }
  // tmin is the entry point. When it is not positive, the origin is inside the box and the exit
  // tmax is used instead. t is in units of dir, which need not be unit length; in the example
  // above t is 4 and the hit is (0,0,−1).
  const double t = tmin > 0 ? tmin : tmax;
  *hit = origin + dir * static_cast<float>(t);
  return true;
}

void Box::AddQuads(void** vertexCursor, int* triangleCount, void** recordCursor, int* recordCount) {
  int32_t* record = static_cast<int32_t*>(*recordCursor);
  // The record is 12 words, each reserved word written twice, and recordCount grows by those 12.
  for (int i = 0; i < 6; ++i) record[2 * i] = record[2 * i + 1] = reservedWords[i];
  *recordCursor = record + 12;
  *recordCount += 12;

  const uint32_t colour = selected ? 0xFFFFFFFFu : 0xFFFF0000u;
  auto* v = static_cast<QueueVertex*>(*vertexCursor);
  // Six faces of six vertices each make 36 vertices, 1728 bytes, and 12 triangles; the caller must
  // have room for them.
  for (const auto& q : kQuads) {
    const Vector3& p0 = corners[q[0]];
    // One normal per face, taken from its first three corners and shared by all six of its
    // vertices.
    const Vector3 n = NormalizedCross(corners[q[1]] - p0, corners[q[2]] - p0);
    static const int order[6] = {0, 1, 2, 2, 3, 0};
    static const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    for (int k = 0; k < 6; ++k, ++v) {
      const Vector3& p = corners[q[order[k]]];
      v->x = p.x;
      v->y = p.y;
      v->z = p.z;
      v->nx = n.x;
      v->ny = n.y;
      v->nz = n.z;
      v->diffuse = colour;
      v->u0 = v->u1 = uv[k][0];
      v->v0 = v->v1 = uv[k][1];
    }
    *triangleCount += 2;
  }
  *vertexCursor = v;
}
