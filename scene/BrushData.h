#pragma once
#include <vector>

#include "geometry/Matrix.h"
#include "geometry/Vector3.h"
#include "scene/BrushPolygon.h"

class CsgTree;

// The geometry of a CSG brush: its polygons in world space and, index for index and vertex
// for vertex, in the brush's own frame. Of the local polygons only the vertex positions, the
// texture id and the brush id are kept up to date.
struct BrushData {
  BrushData() { world.Translation(0, 0, 0); }

  // Stored in the scene record, otherwise unused.
  Vector3 reservedA{0, 0, 0};
  Vector3 reservedB{0, 0, 0};
  std::vector<BrushPolygon> worldPolygons;
  // The matrix through which the CSG steps read the world polygons; the identity outside them.
  Matrix world;
  // Only set during a CSG step.
  CsgTree* tree = nullptr;
  std::vector<BrushPolygon> localPolygons;
  // Polygon and triangle index of the pick walk.
  int triangleCursor[2] = {0, 0};

  int PolygonCount() const { return static_cast<int>(worldPolygons.size()); }
};
