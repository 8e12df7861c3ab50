#pragma once
#include "geometry/Vector3.h"

// The box of an octree node, with a copy grown by 0.0001 on every side for the pick walk.
struct OctTreeBox {
  Vector3 max{0, 0, 0};
  Vector3 min{0, 0, 0};
  Vector3 expandedMax{0, 0, 0};
  Vector3 expandedMin{0, 0, 0};

  void Expand();
  // Bounds included.
  bool Contains(const Vector3& p) const;
  bool ContainsExpanded(const Vector3& p) const;
  float SizeX() const { return max.x - min.x; }
  float SizeY() const { return max.y - min.y; }
  float SizeZ() const { return max.z - min.z; }
  Vector3 Centre() const { return Vector3(max.x - SizeX() / 2, max.y - SizeY() / 2, max.z - SizeZ() / 2); }
  // Three corners of a face (0 +z, 1 +x, 2 -z, 3 -x, 4 +y, 5 -y) through which its plane is set.
  void GetFaceCorners(int face, Vector3 corners[3]) const;
};
