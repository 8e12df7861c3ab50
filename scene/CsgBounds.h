#pragma once
#include "scene/CsgPlaneTable.h"

class CsgTree;

// The box around a brush's polygons in a CSG step. Whatever a carve keeps of the carver's
// faces lies on the target's solid, so within its box: a piece beyond it can only come from
// a tree whose solid runs out past its faces (a sheet of two faces facing apart splits space
// into a slab without end), and is cut back to the box.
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
