/*
 * Copies each leaf's visible set into a row of flags, then judges a segment by the leaves of its
 * two ends.
 */
#include "tests/compiler/VisibilityCheck.h"

// This expects ComputePVS to have run, because every row is filled from VisibleLeaves.
VisibilityCheck::VisibilityCheck(const BspCompiler& compiler) : compiler_(compiler), sets_(size_t(compiler.leafCount)) {
  for (int32_t leaf = 0; leaf < compiler.leafCount; ++leaf) {
    sets_[size_t(leaf)].assign(size_t(compiler.leafCount), false);
    for (int32_t seen : compiler.VisibleLeaves(leaf)) sets_[size_t(leaf)][size_t(seen)] = true;
  }
}

void VisibilityCheck::Clear(const FaceSight::Point& p, const FaceSight::Point& q, Tally& tally) const {
  ++tally.clear;
  const int32_t a = Leaf(p), b = Leaf(q);
  if (a < 0 || b < 0) {
    ++tally.inSolid;
  } else if (!sets_[size_t(a)][size_t(b)] || !sets_[size_t(b)][size_t(a)]) {
    ++tally.hidden;
  }
}

int32_t VisibilityCheck::Leaf(const FaceSight::Point& p) const {
  return compiler_.LeafOfPoint(Vector3(float(p[0]), float(p[1]), float(p[2])));
}
