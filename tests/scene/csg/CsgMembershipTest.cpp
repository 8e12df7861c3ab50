#include "scene/csg/CsgMembership.h"

#include <gtest/gtest.h>

#include "scene/csg/CsgTree.h"
#include "tests/scene/BrushShapes.h"

namespace {

// A square 0.5 on a side, its low corner at (x, y, z), facing up.
CsgPolygon Square(float x, float y, float z) {
  CsgPolygon p;
  static_cast<BrushPolygon&>(p) = shapes::Polygon(
      {Vector3(x, y, z), Vector3(x + 0.5f, y, z), Vector3(x + 0.5f, y + 0.5f, z), Vector3(x, y + 0.5f, z)},
      Vector3(0, 0, 1));
  return p;
}

// Pieces judged against the unit box: one clear of its faces takes the state its side calls
// for, whatever the clip said; one on or near a face, or reaching through one, is left as the
// clip left it.
TEST(CsgMembership, ReviewSettlesPiecesClearOfTheFaces) {
  BrushData box = shapes::Brush(shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
  CsgTree tree;
  tree.Build(&box, 0, false);
  const CsgMembership solid(tree, 1e-3);
  struct Case {
    const char* name;
    CsgPolygon piece;
    int clipped;
    bool keepOutside;
    int reviewed;
  };
  const Case cases[] = {
      {"outside, removed by a union", Square(2, 0, 0.5f), CsgTree::kRemoved, true, CsgTree::kKept},
      {"inside, kept by a union", Square(0.25f, 0.25f, 0.5f), CsgTree::kKept, true, CsgTree::kRemoved},
      {"inside, removed by a carve", Square(0.25f, 0.25f, 0.5f), CsgTree::kRemoved, false, CsgTree::kKept},
      {"outside, kept by a carve", Square(0, 0, 3), CsgTree::kKept, false, CsgTree::kRemoved},
      {"on the top face", Square(0.25f, 0.25f, 1), CsgTree::kRemoved, true, CsgTree::kRemoved},
      {"a ten-thousandth above the top", Square(0.25f, 0.25f, 1.0001f), CsgTree::kRemoved, true,
       CsgTree::kRemoved},
      {"through the side", Square(0.75f, 0.25f, 0.5f), CsgTree::kRemoved, true, CsgTree::kRemoved},
  };
  for (const Case& c : cases) {
    CsgTree pieces;
    pieces.AddPolygon(c.piece);
    pieces.deleted[0] = c.clipped;
    solid.Review(&pieces, c.keepOutside);
    EXPECT_EQ(pieces.deleted[0], c.reviewed) << c.name;
  }
}

}  // namespace
