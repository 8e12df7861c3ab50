/*
 * Exercises the portal and visibility stages of BspCompiler. Some tests compile small SceneBuilder
 * scenes inside a CompiledTree and query leaves, portals and VisibleLeaves. Others call
 * AllocateArrays and fill planes, leaves, nodes and portals by hand, advancing each count with the
 * matching Append call. This drives MakeNodePortal, FindPortalSlot, SendPortalDownTree,
 * BuildPortals and ComputePVS directly. Portal records the compiler does not keep are released
 * with DeletePortalRecord.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compiler/BspCompiler.h"
#include "compiler/BspMath.h"
#include "geometry/BspMapFormat.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/compiler/CompiledTree.h"
#include "tests/compiler/SceneBuilder.h"

using testing_support::MessageBoxRecorder;

namespace {

// True when leaf `to` appears in the list VisibleLeaves gives for leaf `from`.
bool Sees(const BspCompiler& compiler, int from, int to) {
  const std::vector<int32_t> leaves = compiler.VisibleLeaves(from);
  return std::find(leaves.begin(), leaves.end(), to) != leaves.end();
}

// Rooms of 10 x 10 x 10 along x, joined by door tunnels through walls 4 thick; the doors
// are 2 wide and 4 high at the given y.
void AddRoomsInALine(SceneBuilder& scene, const std::vector<float>& doorY) {
  // One more room than doors, with one door between each neighbouring pair.
  const size_t rooms = doorY.size() + 1;
  for (size_t r = 0; r < rooms; ++r) {
    // Each room starts 14 past the previous one: 10 of room plus the 4-thick wall the tunnel
    // crosses.
    const float x0 = float(r) * 14;
    std::vector<SceneBuilder::Door> doors;
    // The door with second field 0 leads toward the previous room, the one with 1 toward the next,
    // each at that pair's doorY.
    if (r > 0) doors.push_back({0, 0, {0, doorY[r - 1], 0}, {0, doorY[r - 1] + 2, 4}});
    if (r + 1 < rooms) doors.push_back({0, 1, {0, doorY[r], 0}, {0, doorY[r] + 2, 4}});
    scene.AddRoomWithDoors({x0, 0, 0}, {x0 + 10, 10, 10}, doors);
    // The tunnel fills the wall gap from x0 + 10 to x0 + 14 at the door's y range and height.
    if (r + 1 < rooms) scene.AddTunnel({x0 + 10, doorY[r], 0}, {x0 + 14, doorY[r] + 2, 4});
  }
}

}  // namespace

TEST(Portals, NodeSquareOfAFloorUsesTheYAxis) {
  SceneBuilder scene;
  scene.AddRect(2, 0, 1, {0, 0, 0}, {4, 2, 0});
  CompiledTree c;
  scene.Compile(c.compiler, false);
  BspPortal* portal = c.compiler.MakeNodePortal(0);
  // Centre (2, 1, 0); half diagonal |(2, 1, 0)| = sqrt(5); u = (w, 0, 0), v = (0, -w, 0).
  const float w = std::sqrt(5.0f);
  // Corners in order are centre + u − v, + u + v, − u + v, − u − v.
  const float expected[4][2] = {{2 + w, 1 + w}, {2 + w, 1 - w}, {2 - w, 1 - w}, {2 - w, 1 + w}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(portal->vertices[i].position[0], expected[i][0], 1e-5) << i;
    EXPECT_NEAR(portal->vertices[i].position[1], expected[i][1], 1e-5) << i;
    EXPECT_EQ(portal->vertices[i].diffuse, 0x5000B400u);
  }
  // Two triangles, 0 1 3 and 3 1 2, cover the quad.
  EXPECT_EQ(std::vector<uint16_t>(portal->indices, portal->indices + 6), (std::vector<uint16_t>{0, 1, 3, 3, 1, 2}));
  BSPMemoryAllocate::DeletePortalRecord(portal);
}

TEST(Portals, NodeSquareAxesTable) {
  // normal -> u and v of the square (vertex 0 - vertex 3 along u, vertex 1 - vertex 0 along v).
  struct Case {
    std::array<float, 3> normal, u, v;
  } cases[] = {
      {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},       // reference y
      {{0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},        // reference x
      {{0.6f, 0.8f, 0}, {-0.8f, 0.6f, 0}, {0, 0, -1}},  // reference z
      {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},      // reference y
  };
  for (const Case& k : cases) {
    // A triangle through the origin on the plane of the normal.
    const Vector3 n(k.normal[0], k.normal[1], k.normal[2]);
    // a = x × n, or y × n when n lies close to x, so a never nears zero. b = n × a is also
    // perpendicular to n, so the triangle lies on the plane of n.
    Vector3 a = std::fabs(n.x) < 0.9f ? Vector3(1, 0, 0).Cross(n) : Vector3(0, 1, 0).Cross(n);
    const Vector3 b = n.Cross(a);
    SceneBuilder scene;
    scene.AddPolygon({{0, 0, 0}, {a.x, a.y, a.z}, {b.x, b.y, b.z}}, k.normal);
    CompiledTree c;
    scene.Compile(c.compiler, false);
    BspPortal* portal = c.compiler.MakeNodePortal(0);
    const BspVertex* p = portal->vertices;
    float u[3], v[3];
    // Unit edge directions taken from the square as the case table defines u and v.
    bspmath::Sub(p[0].position, p[3].position, u);
    bspmath::Sub(p[1].position, p[0].position, v);
    bspmath::Unit(u);
    bspmath::Unit(v);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(u[axis], k.u[size_t(axis)], 1e-5) << k.normal[0] << k.normal[1] << k.normal[2];
      EXPECT_NEAR(v[axis], k.v[size_t(axis)], 1e-5) << k.normal[0] << k.normal[1] << k.normal[2];
    }
    BSPMemoryAllocate::DeletePortalRecord(portal);
  }
}

TEST(Portals, LongerFragmentReplacesTheStoredPortalOfItsLeafPair) {
  CompiledTree c;
  BspCompiler& compiler = c.compiler;
  compiler.AllocateArrays();
  // A two-vertex portal from the origin to (size, size) between leaves a and b; size sets its
  // length.
  auto square = [](float size, int a, int b) {
    auto* portal = new BspPortal{};
    portal->vertexCount = 2;
    portal->vertices = new BspVertex[2]{};
    portal->vertices[1].position[0] = size;
    portal->vertices[1].position[1] = size;
    portal->leafCount = 2;
    portal->leaves[0] = a;
    portal->leaves[1] = b;
    return portal;
  };
  compiler.portals[0] = square(2, 0, 1);
  // The pair (0, 1) is now held in slot 0.
  compiler.AppendPortal();
  int32_t slot = -1;
  // Same pair in reverse order and the same length: the pair matches either way round, and a
  // result of 1 means the new portal is dropped.
  BspPortal* same = square(2, 1, 0);
  EXPECT_EQ(compiler.FindPortalSlot(same, &slot), 1);  // equal: the stored one stays
  BSPMemoryAllocate::DeletePortalRecord(same);
  BspPortal* longer = square(3, 1, 0);
  // A longer fragment of the held pair returns 0, with slot set to the held one's index, so the
  // caller overwrites it.
  EXPECT_EQ(compiler.FindPortalSlot(longer, &slot), 0);
  EXPECT_EQ(slot, 0);
  compiler.portals[0] = longer;
  BspPortal* other = square(1, 1, 2);
  // A pair not yet held returns 0, with slot 1, the next index after the one held portal.
  EXPECT_EQ(compiler.FindPortalSlot(other, &slot), 0);
  EXPECT_EQ(slot, 1);
  BSPMemoryAllocate::DeletePortalRecord(other);
}

TEST(Portals, TwoRoomsJoinedByADoorwaySeeEachOther) {
  SceneBuilder scene;
  scene.AddRoomWithDoors({0, 0, 0}, {10, 10, 10}, {{0, 1, {0, 4, 0}, {0, 6, 4}}});
  scene.AddRoomWithDoors({10, 0, 0}, {20, 10, 10}, {{0, 0, {0, 4, 0}, {0, 6, 4}}});
  CompiledTree c;
  scene.Compile(c.compiler);
  const BspCompiler& compiler = c.compiler;
  ASSERT_EQ(compiler.leafCount, 2);
  ASSERT_EQ(compiler.portalCount, 1);
  const BspPortal& portal = *compiler.portals[0];
  // The leaf pair may be stored either way round.
  EXPECT_EQ(std::min(portal.leaves[0], portal.leaves[1]), 0);
  EXPECT_EQ(std::max(portal.leaves[0], portal.leaves[1]), 1);
  // The portal's fragment lay on the plane where the two leaves part and went down its front
  // to leaves[0].
  ASSERT_GE(portal.partingPlane, 0);
  const BspPlane& parting = compiler.planes[size_t(portal.partingPlane)];
  // The centres of room A and room B.
  for (const Vector3& centre : {Vector3(5, 5, 5), Vector3(15, 5, 5)}) {
    const float p[3] = {centre.x, centre.y, centre.z};
    const bool inFront = BspCompiler::PointSide(p, parting) == BspCompiler::kFront;
    EXPECT_EQ(compiler.LeafOfPoint(centre), portal.leaves[inFront ? 0 : 1]);
  }
  const int a = compiler.LeafOfPoint(Vector3(5, 5, 5));
  const int b = compiler.LeafOfPoint(Vector3(15, 5, 5));
  ASSERT_NE(a, b);
  // Each leaf lists one directed portal out of it after the visibility pass.
  EXPECT_EQ(compiler.leaves[size_t(a)].portalCount, 1);
  EXPECT_EQ(compiler.leaves[size_t(b)].portalCount, 1);
  // Each list is sorted and includes the leaf itself.
  EXPECT_EQ(compiler.VisibleLeaves(a), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(compiler.VisibleLeaves(b), (std::vector<int32_t>{0, 1}));
}

TEST(Visibility, ThreeRoomsSeeTheFarRoomOnlyThroughAlignedDoors) {
  struct Case {
    std::vector<float> doorY;
    bool farVisible;
  } cases[] = {{{0, 8}, false}, {{4, 4}, true}};
  for (const Case& c : cases) {
    SceneBuilder scene;
    AddRoomsInALine(scene, c.doorY);
    CompiledTree compiled;
    scene.Compile(compiled.compiler);
    const BspCompiler& compiler = compiled.compiler;
    // Room centres are each room's x0 (0, 14 or 28) plus 5.
    const int first = compiler.LeafOfPoint(Vector3(5, 5, 5));
    const int middle = compiler.LeafOfPoint(Vector3(19, 5, 5));
    const int last = compiler.LeafOfPoint(Vector3(33, 5, 5));
    ASSERT_GE(first, 0);
    ASSERT_GE(last, 0);
    EXPECT_TRUE(Sees(compiler, first, middle));
    EXPECT_TRUE(Sees(compiler, middle, last));
    EXPECT_EQ(Sees(compiler, first, last), c.farVisible) << c.doorY[1];
    // Visibility is checked in both directions.
    EXPECT_EQ(Sees(compiler, last, first), c.farVisible) << c.doorY[1];
  }
}

TEST(Visibility, PortalDirectionComesFromThePlaneWhereTheTreePartedItsLeaves) {
  // A portal on z = 0 facing +z between leaves 0 and 1, both with their box centres on that
  // plane, so nothing but the parting plane can tell the direction: leaves[0] = 0 lies in
  // front of it.
  struct Case {
    const char* name;
    int32_t partingPlane;
    std::array<float, 3> parting;
    std::array<float, 3> normal;  // of the directed portal into the leaf in front
    int32_t front;
  } cases[] = {
      {"the portal's own plane", 0, {0, 0, 1}, {0, 0, 1}, 0},
      {"its reverse", 0, {0, 0, -1}, {0, 0, 1}, 1},
      {"a plane crossing it, for a sliver on both", 0, {1, 0, 0}, {1, 0, 0}, 0},
      {"none, on a portal the tree did not make", -1, {0, 0, 1}, {}, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MessageBoxRecorder boxes;
    CompiledTree c;
    BspCompiler& compiler = c.compiler;
    compiler.AllocateArrays();
    // Plane 0 holds the case's parting normal; every case but the last names it as the portal's
    // partingPlane.
    compiler.planes[0] = {{0, 0, 0}, {k.parting[0], k.parting[1], k.parting[2]}};
    compiler.AppendPlane();
    for (int i = 0; i < 2; ++i) {
      BspLeaf& leaf = compiler.leaves[size_t(i)];
      // Boxes span x in [0, 1] and [1, 2] with z straddling 0, so both centres lie on z = 0.
      leaf.boxMin[2] = -1;
      leaf.boxMax[2] = 1;
      leaf.boxMin[0] = float(i);
      leaf.boxMax[0] = float(i) + 1;
      compiler.AppendLeaf();
    }
    auto* portal = new BspPortal{};
    portal->vertexCount = 3;
    portal->vertices = new BspVertex[3]{};
    portal->vertices[1].position[0] = 1;
    portal->vertices[2].position[1] = 1;
    portal->normal[2] = 1;
    portal->leafCount = 2;
    // leaves[0] stays 0 from the value-initialised record.
    portal->leaves[1] = 1;
    portal->partingPlane = k.partingPlane;
    compiler.portals[0] = portal;
    compiler.AppendPortal();
    compiler.ComputePVS();
    EXPECT_TRUE(boxes.boxes().empty());
    // With no parting plane, the portal is counted as skipped and no visibility crosses it.
    if (k.front < 0) {
      EXPECT_EQ(compiler.skippedPortals, 1);
      EXPECT_TRUE(compiler.visPortals.empty());
      EXPECT_EQ(compiler.VisibleLeaves(0), (std::vector<int32_t>{0}));
      continue;
    }
    EXPECT_EQ(compiler.skippedPortals, 0);
    ASSERT_EQ(compiler.visPortals.size(), 2u);
    for (int direction = 0; direction < 2; ++direction) {
      const VisPortal& vp = compiler.visPortals[size_t(direction)];
      const float sign = direction == 0 ? 1.0f : -1.0f;
      // Direction 0 carries the case's normal into the front leaf; direction 1 is its reverse into
      // the other leaf.
      for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(vp.plane.normal[axis], sign * k.normal[size_t(axis)]);
      EXPECT_EQ(vp.targetLeaf, direction == 0 ? k.front : 1 - k.front);
      // It leads out of the other leaf.
      EXPECT_EQ(compiler.leaves[size_t(1 - vp.targetLeaf)].portals, (std::vector<int32_t>{direction}));
    }
    EXPECT_EQ(compiler.VisibleLeaves(0), (std::vector<int32_t>{0, 1}));
  }
}

TEST(Portals, AFragmentReachingManyLeavesIsNeverKept) {
  // 258 nodes on the one plane z = 0, each with a leaf in front and the next node behind: a
  // square on that plane reaches all 258 leaves. A byte-wide count would wrap to 2.
  CompiledTree c;
  BspCompiler& compiler = c.compiler;
  compiler.AllocateArrays();
  const int32_t count = 258;
  compiler.planes[0] = {{0, 0, 0}, {0, 0, 1}};
  compiler.AppendPlane();
  for (int32_t i = 0; i < count; ++i) {
    BspNode& node = compiler.nodes[size_t(i)];
    node.frontIsLeaf = 1;
    node.front = i;
    // The chain ends with the last node's back at -1.
    node.back = i + 1 < count ? i + 1 : -1;
    node.boxMin[0] = node.boxMin[1] = -1;
    node.boxMax[0] = node.boxMax[1] = 1;
    if (i + 1 < count) compiler.AppendNode();
    compiler.AppendLeaf();
  }
  // Node 0's square passes down the whole chain and comes out as one fragment touching every leaf.
  // Its leafCount stops at 255 rather than wrapping.
  BspPortal* fragments = compiler.SendPortalDownTree(0, compiler.MakeNodePortal(0));
  ASSERT_NE(fragments, nullptr);
  EXPECT_EQ(fragments->next, nullptr);
  EXPECT_EQ(fragments->leafCount, 255);
  BSPMemoryAllocate::DeletePortalRecord(fragments);

  // A full build over the same tree stores no portal.
  compiler.BuildPortals();
  EXPECT_EQ(compiler.portalCount, 0);
}
