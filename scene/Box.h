#pragma once
#include <cstdint>

#include "geometry/Vector3.h"
#include "scene/BaseObject.h"

// An oriented box: a centre, three half extents and three angles, from which it derives its
// corners, face axes and bounds, its triangles for ray tests and the quads it can append to
// the draw queue. It keeps the type name "Anonymous" and is never saved.
class Box : public BaseObject {
 public:
  Box() = default;

  // Angles in degrees; the bucket is the draw-queue bucket.
  void Set(double angleX, double angleY, double angleZ, double halfX, double halfY, double halfZ, Vector3 centre,
           int bucket);
  // The first of the box's triangles that the ray hits (in their fixed order, not the nearest).
  bool IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) override;
  bool TestRay(const Vector3& origin, const Vector3& dir) override;
  // Writes nothing: a box never enters the scene file.
  void Save(RecordWriter& out) override;
  // The slab test against the box's three axes.
  bool IntersectOrientedBox(Vector3 origin, Vector3 dir, Vector3* hit);
  // Appends the six faces as quads of 48-byte draw-queue vertices (2 triangles each) and one
  // 48-byte record of the reserved words.
  void AddQuads(void** vertexCursor, int* triangleCount, void** recordCursor, int* recordCount);
  void Refresh() {}

  const Vector3& Corner(int i) const { return corners[i]; }
  const Vector3& Axis(int i) const { return axes[i]; }
  const Vector3& Centre() const { return centre; }

 private:
  int32_t reservedWords[6] = {};
  double angles[3] = {};
  double halfExtents[3] = {};
  // The axes of the z, x and y extents, in that order.
  Vector3 axes[3] = {};
  Vector3 centre{0, 0, 0};
  Vector3 corners[8] = {};
};
