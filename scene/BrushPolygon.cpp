/*
 * Converts polygon vertex positions to and from Vector3. It derives the normal from the first fan
 * triangle whose cross product is usable.
 */
#include "scene/BrushPolygon.h"

#include <cmath>

Vector3 BrushPolygon::Position(int i) const {
  const float* p = vertices[i].position;
  return Vector3(p[0], p[1], p[2]);
}

void BrushPolygon::SetPosition(int i, const Vector3& p) {
  float* q = vertices[i].position;
  q[0] = p.x;
  q[1] = p.y;
  q[2] = p.z;
}

Vector3 BrushPolygon::ComputeNormal() const {
  for (int k = 1; k + 1 < VertexCount(); ++k) {
    Vector3 n = (Position(k) - Position(0)).Cross(Position(k + 1) - Position(0));
    const float size = std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z);
    // Collinear or overflowing triangles are skipped. With fewer than three vertices the loop
    // never runs.
    if (size > 0 && std::isfinite(size)) {
      n.Normalize();
      return n;
    }
  }
  return Vector3(0, 0, 0);
}
