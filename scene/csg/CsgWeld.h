#pragma once
#include <vector>

#include "scene/BrushPolygon.h"

// The weld, pass 7 of a step (README.md): closes the hairline cracks a step leaves where one
// corner was worked out from different planes on the two sides of an edge. A brush whose edges
// are all closed comes back as it was, but for needles lying over a face or past its seam with
// another. Otherwise cracks up to the weld distance wide are closed: faces that bound
// nothing (every edge closed without them) go first, then ends of open edges are made one and
// corners put into the edges beside open parts. No corner moves farther than the weld distance,
// and a corner on no open edge only within the rounding of its faces' planes.
class CsgWeld {
 public:
  // Welds within tolerance; an edge is closed where edges run the other way along it within
  // on of its line. False when every edge was closed.
  static bool Close(std::vector<BrushPolygon>* polygons, double tolerance, double on);
};
