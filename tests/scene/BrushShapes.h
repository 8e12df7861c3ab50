#pragma once
#include <vector>

#include "geometry/Vector3.h"
#include "scene/BrushData.h"
#include "scene/BrushPolygon.h"

// Small hand-made brush geometry for the scene tests.
namespace shapes {

// A convex polygon through the corners, wound so that its normal points along `outward`.
BrushPolygon Polygon(std::vector<Vector3> corners, const Vector3& outward, int brushId = 0);
// The six outward faces of the box min..max.
std::vector<BrushPolygon> Box(const Vector3& min, const Vector3& max, int brushId = 0);
// A box with one edge carved away (an L in side view), made of convex polygons.
std::vector<BrushPolygon> LShape();
// World polygons of a brush holding these polygons (local copies equal).
BrushData Brush(const std::vector<BrushPolygon>& polygons);
// The sum of the polygons' area vectors: zero for a closed surface.
Vector3 AreaSum(const std::vector<BrushPolygon>& polygons);

}  // namespace shapes
