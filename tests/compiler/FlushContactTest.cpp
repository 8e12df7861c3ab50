// Brushes that touch flush leave leaves whose faces all lie on one plane: a block standing
// against a wall has its back face on the wall's plane, facing into the wall, and the leaf
// in front of that face is as thin as the plane. The portals of such leaves take their
// direction from the tree, so the compile says nothing, leaves no portal out, and every leaf
// sees the leaves that a straight line of empty space reaches.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "scene/OctTree.h"
#include "tests/compiler/CompileFixture.h"
#include "tests/compiler/FaceSight.h"
#include "tests/compiler/VisibilityCheck.h"

namespace {

using Point = SceneBuilder::Point;

struct Case {
  const char* name;
  std::function<void(SceneBuilder&)> build;
  Point roomLo, roomHi;    // empty space to sample
  Point blockLo, blockHi;  // the solid block standing in it
};

// The hollow block that a union of a box and a carve of a smaller one leave: outward faces
// outside, inward faces inside.
void HollowBlock(SceneBuilder& scene) {
  scene.AddBlock({-56, -8, -56}, {56, 48, 56});
  scene.AddRoom({-48, -4, -48}, {48, 44, 48});
}

// The same with its ceiling carved off: the inner walls reach the top, which is a ring
// around the opening.
void OpenHollowBlock(SceneBuilder& scene) {
  for (int axis : {0, 2}) {
    scene.AddRect(axis, -56, -1, {-56, -8, -56}, {56, 48, 56});
    scene.AddRect(axis, 56, 1, {-56, -8, -56}, {56, 48, 56});
    scene.AddRect(axis, -48, 1, {-48, -4, -48}, {48, 48, 48});
    scene.AddRect(axis, 48, -1, {-48, -4, -48}, {48, 48, 48});
  }
  scene.AddRect(1, -8, -1, {-56, -8, -56}, {56, -8, 56});
  scene.AddRect(1, -4, 1, {-48, -4, -48}, {48, -4, 48});
  scene.AddRect(1, 48, 1, {-56, 48, -56}, {-48, 48, 56});
  scene.AddRect(1, 48, 1, {48, 48, -56}, {56, 48, 56});
  scene.AddRect(1, 48, 1, {-48, 48, -56}, {48, 48, -48});
  scene.AddRect(1, 48, 1, {-48, 48, 48}, {48, 48, 56});
}

// Random points of the room at least `margin` from its faces and from the block.
std::vector<FaceSight::Point> SamplePoints(const Case& c, int count, double margin) {
  std::mt19937 random(7);
  std::vector<FaceSight::Point> points;
  while (int(points.size()) < count) {
    FaceSight::Point p;
    bool inBlock = true;
    for (size_t axis = 0; axis < 3; ++axis) {
      p[axis] = std::uniform_real_distribution<double>(c.roomLo[axis] + margin, c.roomHi[axis] - margin)(random);
      inBlock &= p[axis] > c.blockLo[axis] - margin && p[axis] < c.blockHi[axis] + margin;
    }
    if (!inBlock) points.push_back(p);
  }
  return points;
}

}  // namespace

using FlushContact = CompileFixture;

TEST_F(FlushContact, LeavesOnABlocksFlushFaceGetDirectedPortalsAndSeeAlongClearLines) {
  const Case cases[] = {
      {"a shelf flush against the wall of a hollow block",
       [](SceneBuilder& s) {
         HollowBlock(s);
         s.AddBlock({-8, 28, -48}, {8, 32, -32});
       },
       {-48, -4, -48}, {48, 44, 48}, {-8, 28, -48}, {8, 32, -32}},
      {"the same shelf after the ceiling is carved off",
       [](SceneBuilder& s) {
         OpenHollowBlock(s);
         s.AddBlock({-8, 28, -48}, {8, 32, -32});
       },
       {-48, -4, -48}, {48, 48, 48}, {-8, 28, -48}, {8, 32, -32}},
      {"a crate standing on the floor of a room",
       [](SceneBuilder& s) {
         s.AddRoom({0, 0, 0}, {10, 10, 10});
         s.AddBlock({3, 0, 3}, {6, 2, 6});
       },
       {0, 0, 0}, {10, 10, 10}, {3, 0, 3}, {6, 2, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneBuilder scene;
    c.build(scene);
    AddBrush(scene);
    theBspCompiler.Compile();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
    EXPECT_EQ(theBspCompiler.skippedPortals, 0);
    EXPECT_EQ(theBspCompiler.visPortals.size(), 2 * size_t(theBspCompiler.portalCount));

    const FaceSight sight(scene.faces, 0.01);
    const VisibilityCheck check(theBspCompiler);
    const std::vector<FaceSight::Point> points = SamplePoints(c, 150, 0.05);
    VisibilityCheck::Tally tally;
    for (size_t i = 0; i < points.size(); ++i) {
      for (size_t j = i + 1; j < points.size(); ++j) {
        ++tally.pairs;
        if (sight.Clear(points[i], points[j])) check.Clear(points[i], points[j], tally);
      }
    }
    EXPECT_GT(tally.clear, tally.pairs / 2);
    EXPECT_EQ(tally.inSolid, 0);
    EXPECT_EQ(tally.hidden, 0);
    boxes.clear();
    theOctTree.Reset();
  }
}
