#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "scene/BrushPolygon.h"

class CSGObject;

// A chain of CSG steps on one target brush: brush 0 is the target, every other brush is
// carved from it or united into it in turn, its local polygons baked after each step.
struct CsgCase {
  bool carve = true;
  std::vector<std::vector<BrushPolygon>> brushes;
  // The volume and area the result should have; NaN when the file gives none.
  double expectedVolume = 0;
  double expectedArea = NAN;

  // Reads a case file: "op carve|union", then per brush "brush <index> <polygons>", per
  // polygon "polygon <corners>" and one "x y z" line per corner; comment lines start with
  // '#', and the one holding "expected <volume>" gives the expected volume, followed by
  // "area <area>" where the area is known.
  static CsgCase Read(const std::string& path);
  // Writes the case in the form Read reads, its volume and area as the expected ones.
  void Write(const std::string& path) const;
  // The target's world polygons after every step.
  std::vector<BrushPolygon> Run() const;
  // The same steps on brushes that already stand as objects (the first is the target); the
  // brushes are deleted.
  static std::vector<BrushPolygon> Run(bool carve, const std::vector<CSGObject*>& brushes);
};
