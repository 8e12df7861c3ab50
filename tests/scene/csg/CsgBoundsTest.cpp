#include "scene/csg/CsgBounds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "scene/csg/CsgTree.h"
#include "tests/scene/BrushShapes.h"

namespace {

// A square 0..1 by 0..1 at height z, its corners shifted along x by shift.
CsgPolygon Square(float shift, float z) {
  CsgPolygon p;
  static_cast<BrushPolygon&>(p) = shapes::Polygon(
      {Vector3(shift, 0, z), Vector3(shift + 1, 0, z), Vector3(shift + 1, 1, z), Vector3(shift, 1, z)},
      Vector3(0, 0, 1));
  return p;
}

// The fence around the unit box keeps what lies in it as it is, cuts a polygon reaching out
// of it back to its face, and removes one wholly outside.
TEST(CsgBounds, FenceCutsPolygonsBackToTheBox) {
  BrushData box = shapes::Brush(shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
  CsgTree tree;
  tree.Build(&box, 0, false);
  const CsgBounds bounds(tree, 1e-6);
  struct Case {
    const char* name;
    CsgPolygon polygon;
    bool kept;
    float highestX;
  };
  const Case cases[] = {
      {"inside", Square(0, 0.5f), true, 1},
      {"a rounding past the face", Square(1e-7f, 0.5f), true, 1 + 1e-7f},
      {"half outside", Square(0.5f, 0.5f), true, 1},
      {"above the box", Square(0, 2), false, 0},
  };
  for (const Case& c : cases) {
    CsgTree target;
    target.AddPolygon(c.polygon);
    bounds.Fence(&target);
    ASSERT_EQ(!target.deleted[0], c.kept) << c.name;
    if (!c.kept) continue;
    const CsgPolygon& fenced = target.polygons[0];
    float highest = -1;
    for (const BspVertex& v : fenced.vertices) highest = std::max(highest, v.position[0]);
    EXPECT_EQ(highest, c.highestX) << c.name;
    EXPECT_EQ(fenced.VertexCount(), 4) << c.name;
  }
}

}  // namespace
