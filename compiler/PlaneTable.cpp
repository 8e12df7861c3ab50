#include "compiler/PlaneTable.h"

#include <algorithm>
#include <cmath>

namespace {

double Dot(const double a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Twice the area of a convex polygon: the length of its Newell vector.
double DoubleArea(const BspFace& face) {
  double n[3] = {0, 0, 0};
  for (int i = 0; i < face.vertexCount; ++i) {
    const float* a = face.vertices[i].position;
    const float* b = face.vertices[(i + 1) % face.vertexCount].position;
    n[0] += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
    n[1] += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
    n[2] += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
  }
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

}  // namespace

void PlaneTable::ShareFacePlanes(BspFace* list) {
  struct Entry {
    double area;
    BspFace* face;
  };
  std::vector<Entry> order;
  for (BspFace* face = list; face; face = face->next) order.push_back({DoubleArea(*face), face});
  std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) { return a.area > b.area; });
  for (const Entry& entry : order) MoveOnto(*entry.face, PlaneOf(*entry.face));
}

PlaneTable::Plane PlaneTable::PlaneOf(const BspFace& face) {
  for (const Plane& plane : planes_) {
    const double cosine = Dot(plane.normal, face.normal);
    if (std::fabs(cosine) < kJoinCosine) continue;
    const double sign = cosine > 0 ? 1 : -1;
    const Plane facing = {{sign * plane.normal[0], sign * plane.normal[1], sign * plane.normal[2]},
                          sign * plane.distance};
    if (LiesOn(face, facing)) return facing;
  }
  // The face's own plane: its unit normal, through the mean of its corners.
  Plane own = {{face.normal[0], face.normal[1], face.normal[2]}, 0};
  for (int i = 0; i < face.vertexCount; ++i) own.distance += Dot(own.normal, face.vertices[i].position);
  own.distance /= face.vertexCount;
  planes_.push_back(own);
  return own;
}

bool PlaneTable::LiesOn(const BspFace& face, const Plane& plane) {
  for (int i = 0; i < face.vertexCount; ++i) {
    if (std::fabs(Dot(plane.normal, face.vertices[i].position) - plane.distance) > kJoinDistance) return false;
  }
  return true;
}

// A face whose corners lie on the plane exactly and whose normal differs from the plane's
// by rounding only (an axis-aligned face, say) stays exactly as it was.
void PlaneTable::MoveOnto(BspFace& face, const Plane& plane) {
  bool sameNormal = true;
  for (int axis = 0; axis < 3; ++axis) sameNormal &= std::fabs(face.normal[axis] - plane.normal[axis]) <= kSameNormal;
  for (int axis = 0; axis < 3 && !sameNormal; ++axis) face.normal[axis] = float(plane.normal[axis]);
  for (int i = 0; i < face.vertexCount; ++i) {
    float* p = face.vertices[i].position;
    const double offset = Dot(plane.normal, p) - plane.distance;
    for (int axis = 0; axis < 3; ++axis) p[axis] = float(p[axis] - offset * plane.normal[axis]);
  }
}
