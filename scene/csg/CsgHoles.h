#pragma once
#include <cstddef>
#include <vector>

#include "scene/BrushPolygon.h"

// Covering holes, pass 8 of a step (README.md): slivers of face that no piece of either brush
// kept, where three or four nearly coplanar faces meet. A brush whose edges are all closed comes
// back as it was. Otherwise a face that no other face closes any edge of goes; ends of a hole's
// border, its open parts followed end to end, within the gap of each other are made one in every
// polygon sharing them; and a border that then goes round a flat sliver is covered by triangles
// facing out of the solid, added last.
class CsgHoles {
 public:
  // Edges are closed within on of their line; ends within gap of each other are joined. False
  // when the brush was left as it was. *added, when given, is how many triangles were added:
  // they are the last polygons.
  static bool Cover(std::vector<BrushPolygon>* polygons, double gap, double on, size_t* added = nullptr);
};
