#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler/BspCompiler.h"
#include "geometry/Matrix.h"
#include "tests/compiler/CompileFixture.h"
#include "tests/compiler/CompiledTree.h"
#include "tests/compiler/FaceSight.h"
#include "tests/compiler/RandomRoomMap.h"
#include "tests/compiler/TurnedMapFile.h"
#include "tests/compiler/VisibilityCheck.h"

// Visible sets must be conservative on maps that are not aligned with the axes: whenever a
// straight segment between points of two empty leaves stays in empty space (judged against
// the input faces, not the tree), each leaf is in the other's visible set.

namespace {

using Point = FaceSight::Point;
using Tally = VisibilityCheck::Tally;

// Compiles a random map and judges `pairs` random segments of its empty space.
Tally CheckRandomMap(uint32_t seed, int pairs) {
  RandomRoomMap map(seed);
  CompiledTree c;
  map.scene.Compile(c.compiler);
  const FaceSight sight(map.scene.faces, 0.01);
  const VisibilityCheck check(c.compiler);
  Tally tally;
  for (int i = 0; i < pairs; ++i) {
    const Point p = map.SamplePoint(0.05), q = map.SamplePoint(0.05);
    ++tally.pairs;
    if (sight.Clear(p, q)) check.Clear(p, q, tally);
  }
  return tally;
}

std::string FixturePath(const char* name) {
  return std::string(PROJECT_ASSETS_DIR) + "/../tests/compiler/visibility-maps/" + name;
}

}  // namespace

TEST(VisibilityMaps, LeavesAtTheEndsOfClearSegmentsSeeEachOther) {
  for (const char* name : {"alcove-turned-about-vertical.txt", "two-rooms-door-turned.txt",
                           "lost-door-portal-turned.txt", "opening-beyond-node-faces.txt"}) {
    SCOPED_TRACE(name);
    TurnedMapFile map;
    std::string error;
    ASSERT_TRUE(map.Load(FixturePath(name), error)) << error;
    ASSERT_FALSE(map.clear.empty());
    CompiledTree c;
    map.scene.Compile(c.compiler);
    const FaceSight sight(map.scene.faces, 0.01);
    const VisibilityCheck check(c.compiler);
    Tally tally;
    for (const auto& [from, to] : map.clear) {
      const Point p = {from[0], from[1], from[2]}, q = {to[0], to[1], to[2]};
      ASSERT_TRUE(sight.Clear(p, q));
      check.Clear(p, q, tally);
    }
    EXPECT_EQ(tally.inSolid, 0);
    EXPECT_EQ(tally.hidden, 0);
  }
}

using TurnedMapCompile = CompileFixture;

TEST_F(TurnedMapCompile, TheCompileCommandGivesTheFacesOfAWallOnePlane) {
  // A room whose -x wall is cut into a strip a sixteenth wide and the rest, the whole room
  // turned about x, y and z.
  SceneBuilder scene;
  const SceneBuilder::Point lo = {-20, -20, -10}, hi = {20, 20, 10};
  scene.AddRect(0, lo[0], 1, lo, {hi[0], -19.9375f, hi[2]});
  scene.AddRect(0, lo[0], 1, {lo[0], -19.9375f, lo[2]}, hi);
  for (int axis = 0; axis < 3; ++axis) {
    if (axis > 0) scene.AddRect(axis, lo[size_t(axis)], 1, lo, hi);
    scene.AddRect(axis, hi[size_t(axis)], -1, lo, hi);
  }
  Matrix x, y, z;
  x.RotationX(0.3f);
  y.RotationY(0.7f);
  z.RotationZ(1.1f);
  const Matrix turn = x * y * z;
  for (BspFace& face : scene.faces) {
    for (int i = 0; i < face.vertexCount; ++i) {
      float* p = face.vertices[i].position;
      const Vector3 turned = Vector3(p[0], p[1], p[2]).Transform(turn);
      p[0] = turned.x, p[1] = turned.y, p[2] = turned.z;
    }
  }
  AddBrush(scene);
  theBspCompiler.Compile();
  const Vector3 wall = Vector3(1, 0, 0).Transform(turn) - Vector3(0, 0, 0).Transform(turn);
  std::vector<const BspFace*> pieces;
  for (int32_t f = 0; f < theBspCompiler.faceCount; ++f) {
    const BspFace& face = theBspCompiler.faces[size_t(f)];
    if (face.normal[0] * wall.x + face.normal[1] * wall.y + face.normal[2] * wall.z > 0.99f) pieces.push_back(&face);
  }
  ASSERT_EQ(pieces.size(), 2u);
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(pieces[0]->normal[axis], pieces[1]->normal[axis]);
  EXPECT_EQ(theBspCompiler.leafCount, 1);
}

TEST(TurnedMaps, RandomTurnedMapsHideNoClearSegment) {
  // Maps 1 and 3 lost leaves to planes split apart by rounding, map 31 to a thin turned leaf
  // whose box centre lies outside it.
  for (uint32_t seed : {1u, 2u, 3u, 31u}) {
    const Tally tally = CheckRandomMap(seed, 3000);
    EXPECT_GT(tally.clear, tally.pairs / 20) << "seed " << seed;
    EXPECT_EQ(tally.inSolid, 0) << "seed " << seed;
    EXPECT_EQ(tally.hidden, 0) << "seed " << seed;
  }
}

// Many more maps, run by hand: TURNED_MAPS=n build/tests/test_compiler
//   --gtest_also_run_disabled_tests --gtest_filter='*ManyRandomTurnedMaps*'
TEST(TurnedMaps, DISABLED_ManyRandomTurnedMaps) {
  const char* count = std::getenv("TURNED_MAPS");
  const uint32_t maps = count ? uint32_t(std::atoi(count)) : 200;
  Tally total;
  int failingMaps = 0;
  for (uint32_t seed = 1; seed <= maps; ++seed) {
    const Tally tally = CheckRandomMap(seed, 20000);
    total.pairs += tally.pairs;
    total.clear += tally.clear;
    total.inSolid += tally.inSolid;
    total.hidden += tally.hidden;
    if (tally.inSolid + tally.hidden > 0) {
      ++failingMaps;
      std::printf("seed %u: %d clear segments, %d with an end in solid, %d hidden\n", seed, tally.clear, tally.inSolid,
                  tally.hidden);
    }
  }
  std::printf("%u maps, %d segments, %d clear, %d with an end in solid, %d hidden, %d maps failing\n", maps,
              total.pairs, total.clear, total.inSolid, total.hidden, failingMaps);
  EXPECT_EQ(total.inSolid + total.hidden, 0);
}
