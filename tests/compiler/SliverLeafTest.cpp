#include <gtest/gtest.h>

#include "compiler/BspCompiler.h"
#include "tests/compiler/CompiledTree.h"

namespace {

// A portal square of side 4 on the plane x = planeX, facing +x, between the leaf behind it and
// the one in front of it, parted by plane 0.
BspPortal* SquarePortal(float planeX, int32_t behind, int32_t inFront) {
  auto* portal = new BspPortal{};
  portal->vertexCount = 4;
  portal->vertices = new BspVertex[4]{};
  const float corners[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (int i = 0; i < 4; ++i) {
    portal->vertices[i].position[0] = planeX;
    portal->vertices[i].position[1] = corners[i][0];
    portal->vertices[i].position[2] = corners[i][1];
  }
  portal->normal[0] = 1;
  portal->leafCount = 2;
  portal->leaves[0] = inFront;
  portal->leaves[1] = behind;
  portal->partingPlane = 0;
  return portal;
}

}  // namespace

TEST(Visibility, FlowPassesALeafThinnerThanTheOnPlaneBand) {
  // Leaf 0 (x 0..10), leaf 1 (x 10..10.0005) and leaf 2 (x 10.0005..20) in a row: the thin
  // leaf's way in and way out each lie on the other's plane within the band, facing the
  // same way, so the flow must go straight through it.
  CompiledTree c;
  BspCompiler& compiler = c.compiler;
  compiler.AllocateArrays();
  const float xs[4] = {0, 10, 10.0005f, 20};
  compiler.planes[0] = {{0, 0, 0}, {1, 0, 0}};
  compiler.AppendPlane();
  for (int i = 0; i < 3; ++i) {
    BspLeaf& leaf = compiler.leaves[size_t(i)];
    leaf.boxMin[0] = xs[i];
    leaf.boxMax[0] = xs[i + 1];
    leaf.boxMax[1] = leaf.boxMax[2] = 4;
    compiler.AppendLeaf();
  }
  for (int i = 0; i < 2; ++i) {
    compiler.portals[size_t(i)] = SquarePortal(xs[i + 1], i, i + 1);
    compiler.AppendPortal();
  }
  compiler.ComputePVS();
  for (int32_t leaf = 0; leaf < 3; ++leaf) {
    EXPECT_EQ(compiler.VisibleLeaves(leaf), (std::vector<int32_t>{0, 1, 2})) << leaf;
  }
}
