#pragma once
#include <cstdint>
#include <vector>

#include "geometry/Vector3.h"
#include "scene/BspVertex.h"

// One convex polygon of a CSG brush: its vertices in order around it (drawn as the fan
// (0, 1, 2), (0, 2, 3) ...), its normal, texture, light map and brush id.
struct BrushPolygon {
  std::vector<BspVertex> vertices;
  // In world polygons: the plane normal scaled to |x| + |y| + |z| = 1.
  Vector3 normal{0, 0, 0};
  // Texture id of the texture table, 0 = none; negative: hidden ("Toggle Rendering").
  int32_t textureId = 0;
  // Light-map index, -1 = none.
  int32_t lightmapIndex = -1;
  // Groups the polygons that one step made or merged.
  int32_t brushId = 0;

  int VertexCount() const { return static_cast<int>(vertices.size()); }
  Vector3 Position(int i) const;
  void SetPosition(int i, const Vector3& p);
  // The L1-normalised normal of the first triangle of the fan that is not degenerate; (0, 0, 0)
  // when every one is (never NaN).
  Vector3 ComputeNormal() const;
};
