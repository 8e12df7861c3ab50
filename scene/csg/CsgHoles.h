#pragma once
#include <cstddef>
#include <vector>

#include "scene/BrushPolygon.h"

// Covers the holes a CSG step can leave in a rebuilt brush: a sliver of face that no piece
// of either brush kept, where three or four nearly coplanar faces meet. The open parts of
// edges are followed end to end around each hole. Where one part ends within the gap
// distance of where the next begins, both corners are made one in every polygon that shares
// them; a border that then closes on itself, or ends on an edge that already closes its last
// stretch, is covered by triangles facing out of the solid. A brush whose edges are all
// closed is left as it is.
class CsgHoles {
 public:
  // Edges are closed within on of their line; ends within gap of each other are joined. False
  // when the brush was left as it was. *added, when given, is how many triangles were added:
  // they are the last polygons.
  static bool Cover(std::vector<BrushPolygon>* polygons, double gap, double on, size_t* added = nullptr);
};
