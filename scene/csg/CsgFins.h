#pragma once
#include <vector>

#include "scene/BrushPolygon.h"
#include "scene/csg/CsgPlaneTable.h"

// Clearing fins, pass 6 of a step and again after the weld and holes (README.md). Where two
// faces lie on one plane within the rounding facing opposite ways, the area they share bounds no
// volume: both copies of it go, and the rest of each stays as convex pieces whose edges along the
// shared area's border close against the faces that border ran along. Where two faces on one
// plane face the same way and overlap, the smaller keeps only what lies outside the larger. A
// piece narrower than a fin goes with the fin it borders.
class CsgFins {
 public:
  // Faces share a plane when the area they share lies within the table's rounding of both;
  // pieces narrower than roundings times that rounding are left out. Each of halves is one half
  // of a fin that is left out already: a face lying on it facing the other way loses what they
  // share, as the other half.
  static void Drop(std::vector<BrushPolygon>* polygons, const CsgPlaneTable& table, double roundings,
                   const std::vector<BrushPolygon>& halves = {});
  // The same for the faces from first on, added to cover holes, each only where it lies
  // wholly on an earlier face facing the other way: the two bound nothing there, and the
  // earlier face keeps only what lies outside it.
  static void DropCovered(std::vector<BrushPolygon>* polygons, size_t first, const CsgPlaneTable& table,
                          double roundings);
};
