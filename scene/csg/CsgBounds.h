#pragma once
#include "scene/csg/CsgPlaneTable.h"

class CsgTree;

// Bounds, part of pass 4 of a step (README.md): the box around a brush's polygons, a corner
// within the margin of it counting as in it. A tree built from faces that do not quite close
// holds solid that runs out past them without end; Fence leaves no kept piece of the carver past
// the target's box, where no solid of the target is.
class CsgBounds {
 public:
  // The box around the corners of every polygon of the tree; a corner within margin of it
  // counts as in it.
  CsgBounds(const CsgTree& tree, double margin);
  // Cuts every undeleted polygon of the tree that reaches out of the box back to it; one that
  // lies wholly outside it is removed.
  void Fence(CsgTree* tree) const;

 private:
  // The box's face across axis k, on its high (1) or low (-1) side, facing out.
  CsgPlaneTable::Plane Side(int axis, int side) const;
  bool Inside(const CsgPlaneTable::Point& p) const;

  double low_[3];
  double high_[3];
  double margin_;
};
