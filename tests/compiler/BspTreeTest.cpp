#include <gtest/gtest.h>

#include <cmath>

#include "compiler/BspCompiler.h"
#include "geometry/BspMapFormat.h"
#include "tests/compiler/SceneBuilder.h"

namespace {

BspPlane Plane(std::array<float, 3> point, std::array<float, 3> normal) {
  return {{point[0], point[1], point[2]}, {normal[0], normal[1], normal[2]}};
}

// Rooms 0..10 and 20..30 along x, with solid space between them; tree only.
void CompileTwoSeparateRooms(BspCompiler& compiler) {
  SceneBuilder scene;
  scene.AddRoom({0, 0, 0}, {10, 10, 10});
  scene.AddRoom({20, 0, 0}, {30, 10, 10});
  scene.Compile(compiler, false);
}

}  // namespace

TEST(BSPMemoryAllocate, NodeArrayGrowsWhenTheAppendReachesItsCapacity) {
  BspCompiler compiler;
  compiler.AllocateArrays();
  for (int i = 0; i < 99; ++i) compiler.AppendNode();
  EXPECT_EQ(compiler.nodes.size(), 100u);
  compiler.nodes[99].plane = 7;
  compiler.AppendNode();
  EXPECT_EQ(compiler.lastNode, 100);
  ASSERT_EQ(compiler.nodes.size(), 200u);
  EXPECT_EQ(compiler.nodes[99].plane, 7);
  EXPECT_EQ(compiler.nodes[150].plane, 0);
  compiler.FreeArrays();
  EXPECT_EQ(compiler.lastNode, 0);
  EXPECT_EQ(compiler.nodeCapacity, 100);
  EXPECT_FALSE(compiler.HasArrays());
}

TEST(BspTree, InwardCubeRoomIsOneLeafOfSixFaces) {
  SceneBuilder scene;
  scene.AddRoom({0, 0, 0}, {10, 10, 10});
  BspCompiler compiler;
  scene.Compile(compiler);

  EXPECT_EQ(compiler.lastNode, 5);
  EXPECT_EQ(compiler.planeCount, 6);
  EXPECT_EQ(compiler.leafCount, 1);
  EXPECT_EQ(compiler.faceCount, 6);
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(compiler.nodes[size_t(i)].back, -1);
    EXPECT_EQ(compiler.nodes[size_t(i)].frontIsLeaf, i == 5 ? 1 : 0);
    EXPECT_EQ(compiler.nodes[size_t(i)].front, i == 5 ? 0 : i + 1);
  }
  // Every candidate scores 5, so each node splits by the first face of its list, and head
  // insertion reverses the list at every node.
  const int splitters[6] = {0, 5, 1, 4, 2, 3};
  for (int i = 0; i < 6; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(compiler.planes[size_t(i)].normal[axis], scene.faces[size_t(splitters[i])].normal[axis]);
    }
  }
  const BspLeaf& leaf = compiler.leaves[0];
  EXPECT_EQ(leaf.firstFace, 0);
  EXPECT_EQ(leaf.endFace, 6);
  for (int i = 0; i < 6; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(compiler.faces[size_t(i)].normal[axis], scene.faces[size_t(i)].normal[axis]);
    }
    EXPECT_EQ(compiler.faces[size_t(i)].indexCount, 6);
  }
  EXPECT_EQ(compiler.portalCount, 0);
  EXPECT_EQ(compiler.rowBytes, 4);
  EXPECT_EQ(compiler.pvs, (std::vector<uint8_t>{0x01, 0x00, 0x03}));
  EXPECT_EQ(compiler.pvsSize, 3);
  compiler.FreeVisData();
  compiler.FreeArrays();
}

TEST(BspTree, FirstOfEqualScoresIsTheSplitter) {
  // Two parallel walls facing each other: each scores 1 (the other in front).
  SceneBuilder scene;
  scene.AddRect(0, 0, 1, {0, 0, 0}, {0, 5, 5});
  scene.AddRect(0, 4, -1, {0, 0, 0}, {0, 5, 5});
  BspCompiler compiler;
  compiler.AllocateArrays();
  BspFace* list = scene.MakeList(compiler);
  EXPECT_EQ(compiler.ChooseSplitter(list), 0);
  EXPECT_EQ(list->usedAsSplitter, 1);
  EXPECT_EQ(compiler.planes[0].normal[0], 1);
  compiler.BuildTree(0, list);
  compiler.FreeArrays();
}

TEST(BspTree, CoplanarFacesGoFrontOnlyWhenFacingTheSameWay) {
  const float r = 0.70710678f;
  struct Case {
    std::array<float, 3> normal;
    bool front;
  } cases[] = {
      {{r, -r, 0}, true},
      // Opposite facing, although the components sum to the splitter's.
      {{-r, r, 0}, false},
  };
  for (const Case& c : cases) {
    SceneBuilder scene;
    // The splitter on the plane x = y facing (r, -r, 0), and a second face on that plane.
    scene.AddPolygon({{0, 0, 0}, {2, 2, 0}, {2, 2, 2}, {0, 0, 2}}, {r, -r, 0});
    scene.AddPolygon({{3, 3, 0}, {5, 5, 0}, {5, 5, 2}, {3, 3, 2}}, c.normal);
    BspCompiler compiler;
    compiler.AllocateArrays();
    BspFace* list = scene.MakeList(compiler);
    compiler.BuildTree(0, list);
    EXPECT_EQ(compiler.nodes[0].back == -1, c.front) << c.normal[0];
    EXPECT_EQ(compiler.leafCount, c.front ? 1 : 2);
    compiler.FreeArrays();
  }
}

TEST(BspTree, ListOfUsedSplittersStillBuilds) {
  SceneBuilder scene;
  scene.AddRoom({0, 0, 0}, {4, 4, 4});
  BspCompiler compiler;
  compiler.AllocateArrays();
  BspFace* list = scene.MakeList(compiler);
  for (BspFace* face = list; face; face = face->next) face->usedAsSplitter = 1;
  compiler.BuildTree(0, list);
  EXPECT_EQ(compiler.leafCount, 1);
  EXPECT_EQ(compiler.faceCount, 6);
  compiler.FreeArrays();
}

TEST(BspTree, SplitTable) {
  BspFace quad{};
  quad.vertexCount = 4;
  quad.vertices = new BspVertex[4]{};
  const float corners[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  for (int i = 0; i < 4; ++i) {
    quad.vertices[i].position[0] = corners[i][0];
    quad.vertices[i].position[1] = corners[i][1];
    quad.vertices[i].uv0[0] = corners[i][0] * 10;
    quad.vertices[i].uv1[0] = 7;
    quad.vertices[i].diffuse = 0xFF000000u + uint32_t(i);
  }
  quad.normal[2] = 1;
  const float d = 0.70710678f;
  struct Case {
    BspPlane plane;
    int frontCount, backCount;
  } cases[] = {
      {Plane({0, 0, 0}, {d, -d, 0}), 3, 3},  // through opposite corners: two triangles
      {Plane({1, 0, 0}, {1, 0, 0}), 4, 4},   // through the middle of two edges: two quads
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BspCompiler::PolygonSide(c.plane, quad), BspMapFormat::kSpanning);
    BspFace front{}, back{};
    BspCompiler::SplitFace(quad, c.plane, front, back);
    EXPECT_EQ(front.vertexCount, c.frontCount);
    EXPECT_EQ(back.vertexCount, c.backCount);
    EXPECT_EQ(front.indexCount, 3 * c.frontCount - 6);
    for (const BspFace* part : {&front, &back}) {
      for (int i = 0; i < part->vertexCount; ++i) {
        EXPECT_NE(BspCompiler::PointSide(part->vertices[i].position, c.plane),
                  part == &front ? BspMapFormat::kBack : BspMapFormat::kFront);
      }
    }
    BSPMemoryAllocate::FreeFaceArrays(front);
    BSPMemoryAllocate::FreeFaceArrays(back);
  }
  // The middle cut: new vertices at x = 1 with uv0 interpolated, uv1 zero and the colour of
  // the edge's start.
  BspFace front{}, back{};
  BspCompiler::SplitFace(quad, Plane({1, 0, 0}, {1, 0, 0}), front, back);
  int crossings = 0;
  for (int i = 0; i < front.vertexCount; ++i) {
    const BspVertex& v = front.vertices[i];
    if (v.position[0] != 1) continue;
    ++crossings;
    EXPECT_FLOAT_EQ(v.uv0[0], 10);
    EXPECT_EQ(v.uv1[0], 0);
    EXPECT_EQ(v.diffuse, v.position[1] == 0 ? 0xFF000000u : 0xFF000002u);
  }
  EXPECT_EQ(crossings, 2);
  BSPMemoryAllocate::FreeFaceArrays(front);
  BSPMemoryAllocate::FreeFaceArrays(back);

  // A vertex within the band of the plane never causes a split.
  EXPECT_EQ(BspCompiler::PolygonSide(Plane({2.0005f, 0, 0}, {1, 0, 0}), quad), BspMapFormat::kBack);
  BSPMemoryAllocate::FreeFaceArrays(quad);
}

TEST(BspTree, AddFaceNormalIsRobustToCollinearFirstVertices) {
  // Vertex 0 lies in the middle of the edge from the last vertex to vertex 1.
  SceneBuilder scene;
  scene.AddRect(2, 0, 1, {0, 0, 0}, {4, 4, 0});
  BspCompiler compiler;
  // A regular quad keeps the normal of its first edges.
  BspFace* plain = compiler.AddFace(nullptr, scene.faces[0]);
  EXPECT_FLOAT_EQ(plain->normal[2], 1);
  BSPMemoryAllocate::DeleteFaceRecord(plain);

  BspFace& face = scene.faces[0];
  BspVertex* five = new BspVertex[5]{};
  // Corners a, b, c, d of the square, with the start moved to the middle of d..a.
  five[1] = face.vertices[0];
  five[2] = face.vertices[1];
  five[3] = face.vertices[2];
  five[4] = face.vertices[3];
  for (int axis = 0; axis < 3; ++axis) {
    five[0].position[axis] = (face.vertices[3].position[axis] + face.vertices[0].position[axis]) / 2;
  }
  delete[] face.vertices;
  face.vertices = five;
  face.vertexCount = 5;
  BspFace* record = compiler.AddFace(nullptr, face);
  EXPECT_FLOAT_EQ(record->normal[2], 1);
  EXPECT_EQ(record->indexCount, 9);
  BSPMemoryAllocate::DeleteFaceRecord(record);
}

TEST(SegmentClear, OnlySolidSpaceBlocks) {
  BspCompiler empty;
  EXPECT_TRUE(empty.SegmentClear(Vector3(0, 0, 0), Vector3(100, 0, 0), 0));

  BspCompiler compiler;
  CompileTwoSeparateRooms(compiler);
  struct Case {
    Vector3 p, q;
    bool clear;
  } cases[] = {
      {{1, 1, 1}, {9, 9, 9}, true},
      {{5, 5, 5}, {5, 5, 10}, true},     // ends on the wall
      {{5, 5, 5}, {5, 5, 12}, false},    // through the ceiling
      {{5, 5, 5}, {25, 5, 5}, false},    // through the solid between the rooms
      {{0, 5, 5}, {0, 9, 9}, true},      // along a wall
      {{25, 5, 5}, {29, 1, 1}, true},    // in the second room
      {{25, 5, 5}, {35, 5, 5}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compiler.SegmentClear(c.p, c.q, 0), c.clear) << c.p.x << "," << c.q.x << "," << c.q.z;
    EXPECT_EQ(compiler.SegmentClear(c.q, c.p, 0), c.clear);
  }
  compiler.FreeArrays();
}

TEST(OffsetSegmentClear, KeepsThePointClearOfSolidSpace) {
  BspCompiler empty;
  EXPECT_TRUE(empty.OffsetSegmentClear(Vector3(0, 0, 0), 5, 0));

  BspCompiler compiler;
  CompileTwoSeparateRooms(compiler);
  struct Case {
    Vector3 point;
    float length;
    bool clear;
  } cases[] = {
      {{5, 5, 5}, 4, true},       // 5 from every wall
      {{5, 5, 5}, 6, false},      // reaches through all six walls
      {{1, 5, 5}, 0.5f, true},
      {{1, 5, 5}, 2, false},      // reaches through the wall x = 0
      {{9, 9, 5}, 2, false},      // through two walls at once
      {{25, 5, 5}, 4.5f, true},   // the second room
      {{25, 5, 5}, 5.5f, false},
      {{0, 5, 5}, 0.0005f, true}, // on the wall, within the plane band
      {{0, 5, 5}, 1, false},      // on the wall, reaching behind it
      {{15, 5, 5}, 0, false},     // in the solid between the rooms
      {{15, 5, 5}, 20, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compiler.OffsetSegmentClear(c.point, c.length, 0), c.clear) << c.point.x << "," << c.length;
  }
  // With length 0 it answers whether the point is in empty space.
  for (float x = -2; x <= 32; x += 1.5f) {
    EXPECT_EQ(compiler.OffsetSegmentClear(Vector3(x, 3, 3), 0, 0), compiler.LeafOfPoint(Vector3(x, 3, 3)) >= 0) << x;
  }
  compiler.FreeArrays();
}
