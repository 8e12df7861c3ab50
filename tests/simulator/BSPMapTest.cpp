/*
 * Checks how BSPMap loads a compiled map and answers queries on it: which leaf holds a point,
 * whether a point is solid, where a segment enters solid space, and which leaves a visibility row
 * lists. It also checks how faces are placed in the shared buffers and in which leaves objects are
 * listed. Maps come from MapBytes with ObjectRecords for the object block, or are compiled from
 * SceneBuilder geometry by BspCompiler, and are loaded through the fixture, whose `boxes` collects
 * message texts. Damaged trees, damaged object records, missing files and missing sections are
 * each checked for which message they give, how many, and what they leave loaded. ExpectEmpty
 * gives the state a refused tree must leave, and several tests show a load resetting the robot's
 * route.
 */
#include "simulator/BSPMap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "compiler/BspCompiler.h"
#include "geometry/RecordWriter.h"
#include "simulator/SimInterface.h"
#include "simulator/SimObject.h"
#include "tests/compiler/SceneBuilder.h"
#include "tests/simulator/MapBytes.h"
#include "tests/simulator/ObjectRecords.h"
#include "tests/simulator/SimWorldFixture.h"
#include "tests/support/TestDrives.h"

namespace {

using Point = MapBytes::Point;

// Three leaves side by side: leaf 0 where x < 10, leaf 1 where x > 10 and z < 10, leaf 2
// where x > 10 and 10 < z < 1000; solid beyond z = 1000. Every leaf sees every other.
void ThreeLeaves(MapBytes& map) {
  // Front of x = 10 (normal -x) is leaf 0, and x > 10 goes to node 1.
  map.Plane({10, 0, 0}, {-1, 0, 0});
  map.Plane({0, 0, 10}, {0, 0, -1});
  map.Plane({0, 0, 1000}, {0, 0, -1});
  map.Node(1, 0, 0, 1);
  // Node 1 sends z < 10 to leaf 1 and the rest to node 2. Node 2 sends z < 1000 to leaf 2 and the
  // rest to solid.
  map.Node(1, 1, 1, 2);
  map.Node(1, 2, 2, -1);
  map.Leaf(0, 1, 0);
  map.Leaf(1, 2, 0);
  // Leaf 0 holds face 0, leaf 1 holds face 1, and leaf 2 holds no faces. All leaves read the one
  // row at offset 0.
  map.Leaf(2, 2, 0);
  map.Face({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}}, {0, 1, 2});
  map.Face({{15, 0, 0}, {20, 0, 0}, {20, 0, 5}, {15, 0, 5}}, {0, 1, 2, 0, 2, 3});
  map.pvs = {0x07};
}

using BSPMapTest = SimWorldFixture;

void ExpectEmpty(const BSPMap& map) {
  EXPECT_TRUE(map.Nodes().empty());
  EXPECT_TRUE(map.Leaves().empty());
  EXPECT_TRUE(map.Faces().empty());
  EXPECT_EQ(map.GetObjectCount(), 0);
  // With no tree, even a point beyond z = 1000 is not solid, and a segment reports clear with no
  // points.
  EXPECT_FALSE(map.IsPointInSolid(Vector3(15, 0, 2000)));
  EXPECT_TRUE(map.LeavesSeenFrom(Vector3(15, 0, 2000)).empty());
  std::vector<Vector3> points;
  const Vector3 p(15, 0, 500), q(15, 0, 1500);
  EXPECT_TRUE(map.ClipSegment(&p, &q, 0, &points));
  EXPECT_TRUE(points.empty());
}

}  // namespace

TEST_F(BSPMapTest, WalksReachTheLeafOfAPointAndPointsOnAPlaneGoFront) {
  MapBytes bytes;
  ThreeLeaves(bytes);
  Load(bytes.File());
  ASSERT_EQ(map().Nodes().size(), 3u);
  struct Case {
    Vector3 point;
    int leaf;
  } cases[] = {
      {{5, 0, 5}, 0},      {{15, 0, 5}, 1},  {{15, 0, 500}, 2}, {{15, 0, 2000}, -1},
      {{10, 0, 5}, 0},     // on the first plane: front
      {{15, 0, 10}, 1},    // on the second plane: front
      {{15, 0, 1000.0005f}, 2},  // within the band of the last plane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.z);
    EXPECT_EQ(map().FindLeaf(c.point), c.leaf);
    // FindLeaf returns -1 exactly where IsPointInSolid holds.
    EXPECT_EQ(map().IsPointInSolid(c.point), c.leaf < 0);
  }
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(BSPMapTest, ClipSegmentCollectsWhereASegmentMeetsSolidSpace) {
  MapBytes bytes;
  ThreeLeaves(bytes);
  Load(bytes.File());
  struct Case {
    Vector3 p, q;
    bool clear;
    std::vector<Vector3> points;
  } cases[] = {
      {{5, 0, 5}, {15, 0, 500}, true, {}},
      // Empty into solid: one point, on the plane where it enters.
      {{15, 0, 500}, {15, 0, 1500}, false, {{15, 0, 1000}}},
      {{15, 0, 1500}, {15, 0, 500}, false, {{15, 0, 1000}}},
      // Wholly in solid: both ends.
      {{15, 0, 1500}, {12, 0, 1600}, false, {{15, 0, 1500}, {12, 0, 1600}}},
      // From a point on the solid side's plane into solid.
      {{15, 0, 1000}, {15, 0, 1100}, false, {{15, 0, 1000}, {15, 0, 1100}}},
      // Across two planes into solid: the front part (leaf 0 to 1) is clear, then the entry.
      {{5, 0, 5}, {15, 0, 1005}, false, {{14.95f, 0, 1000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.z << " to " << c.q.x << "," << c.q.z);
    std::vector<Vector3> points;
    // ClipSegment returns true only when no part of the segment is in solid. The points collected
    // are entry points, or both ends when the whole segment is solid.
    EXPECT_EQ(map().ClipSegment(&c.p, &c.q, 0, &points), c.clear);
    ASSERT_EQ(points.size(), c.points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].x, c.points[i].x, 0.01);
      EXPECT_NEAR(points[i].z, c.points[i].z, 0.01);
    }
  }
}

// A segment across 200,000 planes 0.01 apart, each splitting what is left of it: the walk
// goes as deep as there are planes, and finds solid space behind the last one.
TEST_F(BSPMapTest, ASegmentAcrossTwoHundredThousandPlanesIsClipped) {
  constexpr int kPlanes = 200000;
  constexpr float kSpacing = 0.01f;
  MapBytes bytes;
  // Plane 0 has the probe line y = 0 on its front, so every node that uses it sends the probe into
  // leaf 0.
  bytes.Plane({0, 1000, 0}, {0, -1, 0});
  bytes.Leaf(0, 0, 0);
  bytes.pvs = {0x01};
  // Node 2k holds plane k + 1 (x = k x spacing); in front lies node 2k + 2, behind node
  // 2k + 1, whose plane has the whole probe in front, in the leaf.
  for (int k = 0; k < kPlanes; ++k) {
    bytes.Plane({float(k) * kSpacing, 0, 0}, {1, 0, 0});
    const bool last = k == kPlanes - 1;
    // Every plane but the last adds two nodes, which gives 2 × 200,000 - 1 nodes. The last node
    // has leaf 0 in front and solid behind.
    bytes.Node(last ? 1 : 0, k + 1, last ? 0 : 2 * k + 2, last ? -1 : 2 * k + 1);
    if (!last) bytes.Node(1, 0, 0, -1);
  }
  Load(bytes.File());
  // The messages are printed on failure so that a refused tree shows why.
  ASSERT_EQ(map().Nodes().size(), size_t(2 * kPlanes - 1)) << ::testing::PrintToString(boxes.texts());
  const Vector3 p(-1, 0, 0), q(float(kPlanes) * kSpacing + 1, 0, 0);
  std::vector<Vector3> points;
  EXPECT_FALSE(map().ClipSegment(&p, &q, 0, &points));
  ASSERT_EQ(points.size(), 1u);
  // The last plane lies at x = 199,999 × 0.01 = 1999.99.
  EXPECT_NEAR(points[0].x, float(kPlanes - 1) * kSpacing, 1e-3);
}

TEST_F(BSPMapTest, CompiledFloorAndCubeRoomAnswerAsTheirGeometry) {
  {
    SceneBuilder floor;
    floor.AddRect(1, 0, 1, {-50, 0, -50}, {50, 0, 50});
    BspCompiler compiler;
    floor.Compile(compiler);
    // The compiler's tree is turned into file bytes and loaded before its data is freed.
    Load(MapBytes().File(MapBytes::TreeOf(compiler)));
    compiler.FreeVisData();
    compiler.FreeArrays();
  }
  EXPECT_FALSE(map().IsPointInSolid(Vector3(0, 1, 0)));
  EXPECT_TRUE(map().IsPointInSolid(Vector3(0, -1, 0)));
  std::vector<Vector3> points;
  const Vector3 above(3, 2, 4), below(3, -2, 4);
  EXPECT_FALSE(map().ClipSegment(&above, &below, 0, &points));
  ASSERT_EQ(points.size(), 1u);
  // A segment from y = 2 down to y = -2 meets the floor plane at y = 0.
  ExpectNear(points[0], Vector3(3, 0, 4));

  {
    SceneBuilder room;
    room.AddRoom({0, 0, 0}, {10, 10, 10});
    BspCompiler compiler;
    room.Compile(compiler);
    Load(MapBytes().File(MapBytes::TreeOf(compiler)));
    compiler.FreeVisData();
    compiler.FreeArrays();
  }
  ASSERT_EQ(map().Leaves().size(), 1u);
  EXPECT_EQ(map().FindLeaf(Vector3(5, 5, 5)), 0);
  EXPECT_TRUE(map().IsPointInSolid(Vector3(15, 5, 5)));
  points.clear();
  const Vector3 inside(5, 5, 5), outside(15, 5, 5);
  EXPECT_FALSE(map().ClipSegment(&inside, &outside, 0, &points));
  ASSERT_EQ(points.size(), 1u);
  // The room's wall at x = 10 is where the segment from (5,5,5) to (15,5,5) enters solid.
  ExpectNear(points[0], Vector3(10, 5, 5));
  EXPECT_EQ(map().VisibleLeaves(0), std::vector<int32_t>{0});
  // The room has six walls, so it has six faces.
  EXPECT_EQ(map().Faces().size(), 6u);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(BSPMapTest, VisibilityRowsUnpackRunsAndBitsAndIgnoreBitsPastTheLastLeaf) {
  MapBytes bytes;
  bytes.Plane({0, 0, 0}, {0, 1, 0});
  bytes.Node(1, 0, 0, -1);
  // Twenty leaves: leaf 0's row skips 16 leaves, then 0x05 sets 16 and 18; leaf 1's row
  // sets every bit of its only byte, of which leaves 8 and up do not exist past 19.
  for (int i = 0; i < 20; ++i) bytes.Leaf(0, 0, i == 0 ? 0 : 3);
  // The row for leaf 0 holds one zero byte followed by a count of 2, which skips 2 bytes (16
  // leaves); 0x05 then sets bits 0 and 2. Leaves 1 to 19 read from offset 3.
  bytes.pvs = {0, 2, 0x05, 0xFF, 0xFF, 0xFF};
  Load(bytes.File());
  ASSERT_EQ(map().Leaves().size(), 20u);
  EXPECT_EQ(map().VisibleLeaves(0), (std::vector<int32_t>{16, 18}));
  std::vector<int32_t> all(20);
  for (int i = 0; i < 20; ++i) all[size_t(i)] = i;
  // Bits for leaves that do not exist (20 and above) are dropped.
  EXPECT_EQ(map().VisibleLeaves(1), all);
  EXPECT_TRUE(map().VisibleLeaves(-1).empty());
  // A leaf index out of range, -1 or 20, gives an empty list.
  EXPECT_TRUE(map().VisibleLeaves(20).empty());
}

TEST_F(BSPMapTest, FacesArePlacedOneAfterAnotherInTheSharedBuffers) {
  MapBytes bytes;
  ThreeLeaves(bytes);
  Load(bytes.File());
  ASSERT_EQ(map().Faces().size(), 2u);
  EXPECT_EQ(map().Faces()[0].baseVertex, 0u);
  EXPECT_EQ(map().Faces()[0].startIndex, 0u);
  // Face 0's three vertices and three indices come first, so face 1 starts at 3 in both buffers.
  EXPECT_EQ(map().Faces()[1].baseVertex, 3u);
  EXPECT_EQ(map().Faces()[1].startIndex, 3u);
  // Indices stay local to their face and are not offset by baseVertex.
  EXPECT_EQ(map().Faces()[1].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(BSPMapTest, ObjectsAreListedOnceInEveryLeafTheirBoxCornersReach) {
  MapBytes bytes;
  ThreeLeaves(bytes);
  // Object 0 spans all three leaves; objects 1 to 11 stand in leaf 0 only.
  ObjectRecords::WriteModel(bytes.objects, ObjectRecords::BoxModel({5, 0, 5}, {15, 2, 15}));
  for (int i = 0; i < 11; ++i) {
    ObjectRecords::WriteModel(bytes.objects, ObjectRecords::BoxModel({1, 0, float(i) * 0.5f}, {2, 1, 1}));
  }
  Load(bytes.File());
  ASSERT_EQ(map().GetObjectCount(), 12);
  EXPECT_EQ(map().Leaves()[1].objects, std::vector<int32_t>{0});
  EXPECT_EQ(map().Leaves()[2].objects, std::vector<int32_t>{0});
  // The list of leaf 0 grew past its first ten entries and kept them in order.
  std::vector<int32_t> leaf0(12);
  for (int i = 0; i < 12; ++i) leaf0[size_t(i)] = i;
  EXPECT_EQ(map().Leaves()[0].objects, leaf0);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(BSPMapTest, ADamagedTreeIsRefusedWithOneMessageAndLeavesAnEmptyMap) {
  MapBytes good;
  ThreeLeaves(good);
  const std::string file = good.File();
  // Offsets into the file: nodes from 4 (13 bytes each), leaves from 123 (36 bytes each),
  // the first face's first index at 335.
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
    size_t width;
  } cases[] = {
      {"node plane past the planes", 4 + 1, 3, 4},
      {"node front past the leaves", 4 + 5, 3, 4},
      {"node back past the nodes", 4 + 13 + 9, 3, 4},
      {"node back below -1", 4 + 13 + 9, -2, 4},
      {"a cycle back to the root", 4 + 26 + 9, 0, 4},
      {"front node that is not a leaf, pointing at itself", 4 + 26, 0, 1},
      {"firstFace after endFace", 123, 2, 4},
      {"endFace past the faces", 123 + 36 + 4, 3, 4},
      {"negative firstFace", 123 + 36, -1, 4},
      {"pvsOffset past the visibility bytes", 123 + 72 + 8, 2, 4},
      {"a row that ends before its leaves", 123 + 72 + 8, 1, 4},
      {"face index past its vertices", 335, 3, 2},
      {"node count beyond the file", 0, 1000000, 4},
      {"negative plane count", 43, -1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = file;
    std::memcpy(&damaged[c.offset], &c.value, c.width);
    // A good map is loaded first, so refusing the damaged one must also clear what was held.
    Load(file);
    ASSERT_EQ(map().Nodes().size(), 3u);
    boxes.clear();
    Load(damaged);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_NE(boxes.texts()[0].find("is damaged"), std::string::npos);
    ExpectEmpty(map());
  }
  SCOPED_TRACE("cut short");
  boxes.clear();
  // 200 bytes ends partway through the tree.
  Load(file.substr(0, 200));
  EXPECT_EQ(boxes.texts().size(), 1u);
  ExpectEmpty(map());
}

// Zero counts read zero bytes: a map with nothing in it, and a face without vertices or
// indices, load without a message.
TEST_F(BSPMapTest, EmptySectionsAndAnEmptyFaceLoad) {
  MapBytes empty;
  Load(empty.File());
  EXPECT_TRUE(boxes.texts().empty()) << ::testing::PrintToString(boxes.texts());
  ExpectEmpty(map());

  MapBytes bytes;
  ThreeLeaves(bytes);
  // The empty face gets its own entry, with no vertices and no indices.
  bytes.Face({}, {});
  Load(bytes.File());
  EXPECT_TRUE(boxes.texts().empty()) << ::testing::PrintToString(boxes.texts());
  ASSERT_EQ(map().Faces().size(), 3u);
  EXPECT_TRUE(map().Faces()[2].vertices.empty());
  EXPECT_TRUE(map().Faces()[2].indices.empty());
}

TEST_F(BSPMapTest, AMissingFileChangesNothingAndSaysSoNamingIt) {
  MapBytes bytes;
  ThreeLeaves(bytes);
  ObjectRecords::WriteWayPoint(bytes.objects, 0, {1, 0, 1});
  ObjectRecords::WriteWayPoint(bytes.objects, 1, {5, 0, 1});
  Load(bytes.File());
  // The route built from the first file's two waypoints must survive the failed open.
  map().Load("c:\\Pelloq\\Dravik\\Missing.bsp");
  EXPECT_EQ(map().Nodes().size(), 3u);
  EXPECT_EQ(world.GetRobot().GetRoute().GetCount(), 2);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The compiled map c:\\Pelloq\\Dravik\\Missing.bsp could not be "
                                                     "opened; the map loaded before is kept."});
  EXPECT_TRUE(map().IsLoaded());
}

// Without a map held before, the message says that no map was loaded, and none is.
TEST_F(BSPMapTest, AMissingFileWithNoMapBeforeSaysNoneWasLoaded) {
  // The fixture has loaded nothing before this call.
  map().Load("c:\\Pelloq\\Dravik\\Missing.bsp");
  EXPECT_FALSE(map().IsLoaded());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                               "The compiled map c:\\Pelloq\\Dravik\\Missing.bsp could not be opened; no map was loaded."});
}

TEST_F(BSPMapTest, ALoadFirstEmptiesTheRouteOfTheMapBefore) {
  MapBytes first;
  ThreeLeaves(first);
  for (uint16_t i = 0; i < 4; ++i) ObjectRecords::WriteWayPoint(first.objects, i, {20.0f * i, 0, 1});
  Load(first.File());
  Route& route = world.GetRobot().GetRoute();
  route.BuildRibbon();
  // This pose, followed by the heading query, moves the follower on to waypoint 2, as the assert
  // below confirms.
  route.SetRobotPose(45, 1, 0);
  route.GetHeadingError();
  ASSERT_EQ(route.GetCount(), 4);
  ASSERT_EQ(route.GetFollower().GetCurrent(), 2);

  MapBytes second;
  ThreeLeaves(second);
  // Only waypoint id 1 is written, yet the route counts 2. Slot 0 has position 0 and colour 0, not
  // the earlier map's waypoint.
  ObjectRecords::WriteWayPoint(second.objects, 1, {7, 0, 7});
  Load(second.File());
  EXPECT_EQ(route.GetCount(), 2);
  EXPECT_EQ(route.GetWaypoint(0).position[0], 0);
  EXPECT_EQ(route.GetWaypoint(0).colour, 0u);
  EXPECT_EQ(route.GetFollower().GetCurrent(), 0);
  // The follower goes back to index 0 with no entries.
  EXPECT_EQ(route.GetFollower().GetCount(), 0);
}

TEST_F(BSPMapTest, DamagedObjectRecordsAreDroppedWholeWithOneMessagePerLoad) {
  using Model = ObjectRecords::Model;
  const Model box = ObjectRecords::BoxModel({1, 0, 1}, {2, 1, 2});
  Model twoMeshes = box;
  twoMeshes.meshes.push_back(box.meshes[0]);
  struct Case {
    const char* what;
    Model model;
  } cases[] = {
      {"hull index past its points", [&] { Model m = box; m.hullIndices[4] = 8; return m; }()},
      {"hull point count beyond the record", [&] { Model m = box; m.hullPointCount = 5000; return m; }()},
      {"face index outside its mesh", [&] { Model m = twoMeshes; m.meshes[1].faces[0][1] = 7; return m; }()},
      {"face index past the vertices", [&] { Model m = box; m.meshes[0].faces[3][2] = 8; return m; }()},
      {"lastMesh of 100", [&] { Model m = box; m.lastMesh = 100; return m; }()},
      {"lastMesh below -1", [&] { Model m = box; m.lastMesh = -5; return m; }()},
      {"vertex total beyond the record", [&] { Model m = box; m.totalVertices = 9000; return m; }()},
      {"more than 65,536 vertices", [&] { Model m = box; m.totalVertices = 70000; return m; }()},
      // Three indices per face would not fit an int.
      {"face total past a third of the int range", [&] { Model m = box; m.totalFaces = 715827883; return m; }()},
      {"frames beyond the record", [&] {
         Model m = box;
         m.meshes[0].type = 1;
         m.meshes[0].frames = 2;
         m.meshes[0].framesWritten = 1;
         return m;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapBytes bytes;
    ThreeLeaves(bytes);
    ObjectRecords::WriteModel(bytes.objects, box);
    ObjectRecords::WriteModel(bytes.objects, c.model);
    // Good records on both sides show that only the damaged one is dropped and the walk goes on.
    ObjectRecords::WriteModel(bytes.objects, box);
    boxes.clear();
    Load(bytes.File());
    EXPECT_EQ(map().GetObjectCount(), 2);
    // Only one message is shown per load.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{BSPMap::kDamagedRecords});
  }
}

TEST_F(BSPMapTest, RecordsPastTheThousandthObjectAreSkippedWithAMessageEach) {
  MapBytes bytes;
  ThreeLeaves(bytes);
  const ObjectRecords::Model empty;
  // One model past the cap, then a waypoint, gives two skipped records and two messages.
  for (int i = 0; i < BSPMap::kMaxObjects + 1; ++i) ObjectRecords::WriteModel(bytes.objects, empty);
  ObjectRecords::WriteWayPoint(bytes.objects, 0, {1, 0, 1});
  Load(bytes.File());
  EXPECT_EQ(map().GetObjectCount(), BSPMap::kMaxObjects);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>(2, "MaxObjects reached in bsp"));
  // The waypoint came after the cap, so the route stays empty.
  EXPECT_EQ(world.GetRobot().GetRoute().GetCount(), 0);
}

TEST_F(BSPMapTest, TheStartingPointGivesTheRobotsStartAndLandsInItsLeaf) {
  testing_support::WriteBytes("c:\\Pelloq\\Dravik\\models\\marker.j",
                              "Tindercap 0.01\nA {\n  Geometry {\n    3;\n    -1.0, 0.0, 0.0;\n    1.0, 0.0, 0.0;\n"
                              "    0.0, 0.0, 1.0;\n    1;\n    0, 1, 2;\n  }\n}\n");
  MapBytes bytes;
  ThreeLeaves(bytes);
  // (15, 0, 5) lies in leaf 1, where x > 10 and z < 10.
  ObjectRecords::WriteStart(bytes.objects, {15, 0, 5}, "c:\\Pelloq\\Dravik\\models\\marker.j");
  Load(bytes.File());
  ASSERT_EQ(map().GetObjectCount(), 1);
  ExpectNear(world.GetRobot().GetStartPosition(), Vector3(15, 0, 5));
  EXPECT_EQ(map().Leaves()[1].objects, std::vector<int32_t>{0});
  EXPECT_TRUE(map().Leaves()[0].objects.empty());
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(BSPMapTest, AMissingObjectTagOrTextureSectionIsReportedAndTheTreeKept) {
  MapBytes bytes;
  ThreeLeaves(bytes);
  ObjectRecords::WriteWayPoint(bytes.objects, 0, {1, 0, 1});
  // Block(false) is loaded here. The texture message appears, yet the objects still load and the
  // tree is kept.
  Load(bytes.Tree() + bytes.Block(false));
  EXPECT_EQ(boxes.texts(),
            std::vector<std::string>{"Big problem could not load the texture manager info from open map"});
  EXPECT_EQ(map().Nodes().size(), 3u);
  EXPECT_EQ(world.GetRobot().GetRoute().GetCount(), 1);

  boxes.clear();
  // Dropping the block's first two bytes makes the object block unreadable: the message changes
  // and no waypoint loads.
  Load(bytes.Tree() + bytes.Block().substr(2));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"can't load bsp objects"});
  EXPECT_EQ(map().Nodes().size(), 3u);
  EXPECT_EQ(world.GetRobot().GetRoute().GetCount(), 0);

}

TEST_F(BSPMapTest, ARecordLengthBelowItsHeadOrPastTheBlockEndsTheWalkAndKeepsWhatCameBefore) {
  MapBytes bytes;
  ThreeLeaves(bytes);
  ObjectRecords::WriteWayPoint(bytes.objects, 0, {1, 0, 1});
  // This is the file offset of the second record. Its 4-byte length sits 2 bytes in.
  const size_t second = bytes.Tree().size() + 2 + bytes.objects.Size();
  ObjectRecords::WriteWayPoint(bytes.objects, 1, {5, 0, 1});
  ObjectRecords::WriteWayPoint(bytes.objects, 2, {9, 0, 1});
  // Lengths 0 and 5 are shorter than a record head, and 100,000 runs past the block.
  for (uint32_t length : {0u, 5u, 100000u}) {
    SCOPED_TRACE(length);
    std::string file = bytes.File();
    std::memcpy(&file[second + 2], &length, 4);
    boxes.clear();
    Load(file);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{BSPMap::kDamagedRecords});
    EXPECT_EQ(map().Nodes().size(), 3u);
    // The first waypoint, read before the bad length, is kept.
    EXPECT_EQ(world.GetRobot().GetRoute().GetCount(), 1);
  }
}
