#pragma once
#include <vector>

#include "compiler/BspCompiler.h"
#include "tests/compiler/FaceSight.h"

// Judges the visible sets of a compiled tree against segments known to stay in empty space:
// the leaves of both ends must lie in empty space and see each other.
class VisibilityCheck {
 public:
  struct Tally {
    int pairs = 0;    // segments judged
    int clear = 0;    // segments in empty space
    int inSolid = 0;  // clear segments with an end the tree puts in solid space
    int hidden = 0;   // clear segments whose leaves do not see each other
  };

  explicit VisibilityCheck(const BspCompiler& compiler);

  // Judges a segment known to be clear.
  void Clear(const FaceSight::Point& p, const FaceSight::Point& q, Tally& tally) const;

 private:
  int32_t Leaf(const FaceSight::Point& p) const;

  const BspCompiler& compiler_;
  std::vector<std::vector<bool>> sets_;
};
