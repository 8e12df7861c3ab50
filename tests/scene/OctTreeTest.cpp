/*
 * Tests an octree over the cube from -100 to 100 on each axis, using axis-aligned test cubes as
 * its objects. A fixture builds the tree once per test and removes each cube it added before the
 * cubes are freed. Tests cover the node layout and neighbour links, placement in the deepest node
 * that holds an object, and removal. They also cover snapshot iteration, what Reset deletes and in
 * which order, ray picking checked against brute force, segment blocking, and collecting the root
 * box as lines.
 */
#include "scene/OctTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/sys/Assert.h"
#include "scene/BaseObject.h"
#include "scene/SceneHooks.h"

namespace {

// An axis-aligned cube that reports the nearest point of its surface ahead of the ray.
class TestCube : public BaseObject {
 public:
  // Loads both bounds and box from the same two corners. deletedFlag, when given, is set on
  // destruction, so a test can tell whether the tree deleted the cube.
  TestCube(const Vector3& min, const Vector3& max, bool* deletedFlag = nullptr) : deleted_(deletedFlag) {
    SetBox(min, max);
  }
  ~TestCube() override {
    if (deleted_) *deleted_ = true;
  }
  // Changing the box after insertion does not tell the tree; RemovesObjects relies on that to move
  // an object behind the tree's back.
  void SetBox(const Vector3& min, const Vector3& max) {
    min_ = min;
    max_ = max;
    bounds.Reset();
    box.Reset();
    for (const Vector3& p : {min, max}) {
      bounds.AddPoint(p.x, p.y, p.z);
      box.AddPoint(p.x, p.y, p.z);
    }
    bounds.Compute();
    box.Compute();
  }
  // Slab test: for each axis, the ray's entry and exit parameters narrow [t0, t1], and an axis the
  // ray is parallel to passes only if the origin lies inside that slab. For example, origin (-99,
  // 0, 0) with direction (1, 0, 0) and a cube spanning x -60 to -50 gives ta = 39 and tb = 49, so
  // the hit is (-60, 0, 0).
  bool IntersectRay(const Vector3& o, const Vector3& d, Vector3* hit) override {
    double t0 = -1e30, t1 = 1e30;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float lo[3] = {min_.x, min_.y, min_.z}, hi[3] = {max_.x, max_.y, max_.z};
    for (int a = 0; a < 3; ++a) {
      if (ds[a] == 0) {
        if (os[a] < lo[a] || os[a] > hi[a]) return false;
        continue;
      }
      double ta = (lo[a] - os[a]) / ds[a], tb = (hi[a] - os[a]) / ds[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
    }
    // An empty interval is a miss, and t1 <= 0 means the whole cube lies behind the origin; when
    // the origin is inside, t0 is negative and the exit point is used instead.
    if (t0 > t1 || t1 <= 0) return false;
    const double t = t0 > 0 ? t0 : t1;
    *hit = o + d * static_cast<float>(t);
    return true;
  }
  void ClearMark() { pickMark = false; }
  void SetIndexed(bool value) { indexed = value; }
  void SetSceneObject(bool value) { sceneObject = value; }

 private:
  Vector3 min_, max_;
  // Null unless the test wants to learn of the cube's destruction.
  bool* deleted_;
};

// A cube that notes its number in a log when it is destroyed.
class LoggedCube : public TestCube {
 public:
  // Appends its id to the shared log when destroyed, so a test can read off the order in which the
  // tree deleted its objects; the log must outlive the cube.
  LoggedCube(const Vector3& min, const Vector3& max, std::vector<int>* log, int id)
      : TestCube(min, max), log_(log), id_(id) {}
  ~LoggedCube() override { log_->push_back(id_); }

 private:
  std::vector<int>* log_;
  int id_;
};

Vector3 L1(Vector3 v) {
  v.Normalize();
  return v;
}

// A tree built once per test, holding the cubes it is given, emptied at the end.
struct TreeFixture : ::testing::Test {
  OctTree tree;
  std::vector<std::unique_ptr<TestCube>> cubes;

  TreeFixture() { tree.Build(); }
  // cubes is destroyed before tree, so each cube is taken out of the tree first to leave it no
  // pointer to a freed object.
  ~TreeFixture() override {
    for (auto& cube : cubes) tree.RemoveObject(cube.get());
  }
  TestCube* Add(const Vector3& min, const Vector3& max) {
    cubes.push_back(std::make_unique<TestCube>(min, max));
    // Keeps a Reset of the tree from deleting cubes that the unique_ptrs own, as
    // ResetDeletesOnlySceneObjects shows for non-scene objects.
    cubes.back()->SetSceneObject(false);  // owned by the fixture
    return cubes.back().get();
  }
};

// Counts the node and its ancestors, so the root has depth 1 and a leaf depth 4.
int Depth(const OctTreeNode* node) {
  int depth = 0;
  for (; node; node = node->parent) ++depth;
  return depth;
}

// Faces are numbered 0 +z, 1 +x, 2 -z, 3 -x, 4 +y, 5 -y; a face lies on the root's surface when
// the node's matching side sits at ±100.
bool FaceOnRootSurface(const OctTreeNode* n, int face) {
  switch (face) {
    case 0: return n->box.max.z == 100;
    case 1: return n->box.max.x == 100;
    case 2: return n->box.min.z == -100;
    case 3: return n->box.min.x == -100;
    case 4: return n->box.max.y == 100;
    default: return n->box.min.y == -100;
  }
}

// Pre-order walk over the node and every non-null child below it.
void ForEachNode(const OctTreeNode* node, const std::function<void(const OctTreeNode*)>& f) {
  f(node);
  for (const auto& child : node->children)
    if (child) ForEachNode(child.get(), f);
}

// Build makes 1 + 8 + 64 + 512 = 585 nodes, and each leaf is 200 / 8 = 25 units wide. A face has a
// neighbour at the same depth exactly when it is not on the root's surface, and that neighbour
// links back through the opposite face.
TEST_F(TreeFixture, BuildsThreeLevelsOfOctantsWithSymmetricNeighbours) {
  int nodes = 0, leaves = 0;
  // opposite[f] is the face across from f, pairing +z with -z, +x with -x and +y with -y.
  const int opposite[6] = {2, 3, 0, 1, 5, 4};
  ForEachNode(tree.Root(), [&](const OctTreeNode* n) {
    ++nodes;
    if (!n->HasChildren()) {
      ++leaves;
      EXPECT_FLOAT_EQ(n->box.SizeX(), 25.0f);
    }
    for (int face = 0; face < 6; ++face) {
      const OctTreeNode* m = n->neighbours[face];
      const bool onSurface = FaceOnRootSurface(n, face);
      EXPECT_EQ(m == nullptr, onSurface);
      if (!m) continue;
      EXPECT_EQ(m->neighbours[opposite[face]], n);
      EXPECT_EQ(Depth(m), Depth(n));
    }
  });
  EXPECT_EQ(nodes, 585);
  EXPECT_EQ(leaves, 512);
}

// A box crossing x = 0 fits only the root (depth 1), one crossing x = 50 only a child (depth 2),
// and one spanning 1 to 2 fits a leaf (depth 4). Boxes touching ±100 are accepted and any reaching
// past them refused, and FitsInOctTree must agree with AddObject.
TEST_F(TreeFixture, PlacesObjectsInTheDeepestNodeHoldingThem) {
  struct Case {
    const char* what;
    Vector3 min, max;
    bool accepted;
    int depth;
  } cases[] = {
      {"touching +100", Vector3(90, 90, 90), Vector3(100, 100, 100), true, 4},
      {"touching -100", Vector3(-100, -100, -100), Vector3(-90, -90, -90), true, 4},
      {"reaching 100.01", Vector3(90, 90, 90), Vector3(100.01f, 100, 100), false, 0},
      {"beyond -100", Vector3(-101, 0, 0), Vector3(-99, 1, 1), false, 0},
      {"crossing x = 0", Vector3(-1, 10, 10), Vector3(1, 11, 11), true, 1},
      {"crossing x = 50", Vector3(49, 10, 10), Vector3(51, 11, 11), true, 2},
      {"inside a leaf", Vector3(1, 1, 1), Vector3(2, 2, 2), true, 4},
  };
  for (const Case& c : cases) {
    TestCube* cube = Add(c.min, c.max);
    EXPECT_EQ(tree.FitsInOctTree(cube), c.accepted) << c.what;
    EXPECT_EQ(tree.AddObject(cube), c.accepted) << c.what;
    EXPECT_EQ(cube->IsInOctTree(), c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_EQ(Depth(tree.FindNode(cube)), c.depth) << c.what;
    }
  }
  // The leaf object counts in the leaf and its three ancestors.
  const OctTreeNode* leaf = tree.FindNode(cubes.back().get());
  // objectCount covers a node and its subtree: the leaf holds 1, and the root holds 5 for the five
  // accepted cubes.
  for (const OctTreeNode* n = leaf; n; n = n->parent) EXPECT_GE(n->objectCount, 1);
  EXPECT_EQ(leaf->objectCount, 1);
  EXPECT_EQ(tree.Root()->objectCount, 5);
}

TEST_F(TreeFixture, RemovesObjects) {
  TestCube* cube = Add(Vector3(1, 1, 1), Vector3(2, 2, 2));
  // Removing an object that was never added returns false.
  EXPECT_FALSE(tree.RemoveObject(cube));  // not in the tree
  ASSERT_TRUE(tree.AddObject(cube));
  // Its box moved to another leaf after it was inserted: found all the same.
  cube->SetBox(Vector3(-60, -60, -60), Vector3(-59, -59, -59));
  EXPECT_TRUE(tree.RemoveObject(cube));
  EXPECT_FALSE(cube->IsInOctTree());
  EXPECT_EQ(tree.Root()->objectCount, 0);
  EXPECT_EQ(tree.FindNode(cube), nullptr);

  TestCube* loose = Add(Vector3(1, 1, 1), Vector3(2, 2, 2));
  // An object that is not indexed can still be added and removed, and it leaves no count behind.
  loose->SetIndexed(false);
  EXPECT_TRUE(tree.AddObject(loose));
  EXPECT_TRUE(tree.RemoveObject(loose));
  EXPECT_EQ(tree.Root()->objectCount, 0);
}

// The snapshot is taken at BeginIteration, so c, added afterwards, is not seen, and b, removed
// afterwards, still is; GetIterationCount gives the snapshot's size.
TEST_F(TreeFixture, IterationIsASnapshot) {
  TestCube* a = Add(Vector3(-1, 0, 0), Vector3(1, 1, 1));  // root
  TestCube* b = Add(Vector3(1, 1, 1), Vector3(2, 2, 2));    // a leaf
  tree.AddObject(b);
  tree.AddObject(a);
  tree.BeginIteration();
  TestCube* c = Add(Vector3(3, 3, 3), Vector3(4, 4, 4));
  tree.AddObject(c);
  tree.RemoveObject(b);
  std::vector<BaseObject*> seen;
  BaseObject* object;
  while (tree.GetNextObject(&object)) seen.push_back(object);
  EXPECT_EQ(seen, (std::vector<BaseObject*>{a, b}));  // root objects first
  EXPECT_EQ(tree.GetIterationCount(), 2);
}

// Reset deletes only objects flagged as scene objects and merely drops the others, and a new
// iteration afterwards finds nothing.
TEST(OctTree, ResetDeletesOnlySceneObjects) {
  OctTree tree;
  tree.Build();
  bool sceneDeleted = false, markerDeleted = false;
  auto* scene = new TestCube(Vector3(1, 1, 1), Vector3(2, 2, 2), &sceneDeleted);
  TestCube marker(Vector3(1, 1, 1), Vector3(2, 2, 2), &markerDeleted);
  marker.SetSceneObject(false);
  tree.AddObject(scene);
  tree.AddObject(&marker);
  tree.Reset();
  EXPECT_TRUE(sceneDeleted);
  EXPECT_FALSE(markerDeleted);
  tree.BeginIteration();
  BaseObject* object;
  EXPECT_FALSE(tree.GetNextObject(&object));
  // A node three levels down still exists, so Reset keeps the built structure.
  EXPECT_EQ(tree.Root()->children[0]->children[0]->children[0] != nullptr, true);
}

// Deletion runs children before parents, in slot order: id 1 in leaf 0.0.0 goes first, then id 3
// held by child 0 itself, then id 2 under child 7, and the root's id 0 last.
TEST(OctTree, ResetDeletesBottomUpChildrenInSlotOrderAndTheRootLast) {
  OctTree tree;
  tree.Build();
  std::vector<int> deleted;
  tree.AddObject(new LoggedCube(Vector3(-1, -1, -1), Vector3(1, 1, 1), &deleted, 0));     // the root
  tree.AddObject(new LoggedCube(Vector3(80, 80, 80), Vector3(81, 81, 81), &deleted, 1));  // leaf 0.0.0
  tree.AddObject(new LoggedCube(Vector3(80, -81, -81), Vector3(81, -80, -80), &deleted, 2));  // under child 7
  tree.AddObject(new LoggedCube(Vector3(49, 60, 60), Vector3(51, 61, 61), &deleted, 3));  // child 0
  tree.Reset();
  EXPECT_EQ(deleted, (std::vector<int>{1, 3, 2, 0}));
}

// The nearest hit ahead of the ray over all cubes, by brute force.
const TestCube* NearestHit(const std::vector<std::unique_ptr<TestCube>>& cubes, const Vector3& o, const Vector3& d,
                           float* distance) {
  // Reference for Pick: tries every cube with the same ray and keeps the nearest hit. It returns
  // null with distance 1e30 when nothing is hit.
  const TestCube* best = nullptr;
  *distance = 1e30f;
  for (const auto& cube : cubes) {
    Vector3 hit;
    // The strict < keeps the first of two equally near cubes; the test compares only distances
    // with Pick, not which cube was hit.
    if (cube->IntersectRay(o, d, &hit) && Distance(o, hit) < *distance) {
      *distance = Distance(o, hit);
      best = cube.get();
    }
  }
  return best;
}

// Each of the 120 random cubes is clipped at 100 so that it fits, since a minimum corner up to 95
// plus a size up to 30 could cross the boundary. Each ray must agree with brute force on whether
// anything is hit and, within 1e-3, on the distance; a miss must leave the hit vector untouched.
// More than 150 hits shows the rays really meet cubes.
TEST_F(TreeFixture, PickFindsTheNearestHitAlongTheRay) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-95, 95), size(0.5f, 30), unit(-1, 1);
  for (int i = 0; i < 120; ++i) {
    const Vector3 min(pos(rng), pos(rng), pos(rng));
    const float s = size(rng);
    Vector3 max = min + Vector3(s, s * 0.5f, s * 0.8f);
    max = Vector3(std::min(max.x, 100.0f), std::min(max.y, 100.0f), std::min(max.z, 100.0f));
    tree.AddObject(Add(min, max));
  }
  // Random rays from inside and outside the cube, axis-aligned rays, and rays running along
  // the boundaries between nodes.
  std::vector<std::pair<Vector3, Vector3>> rays;
  for (int i = 0; i < 400; ++i) {
    // Odd rays start up to 300 out, often outside the root cube, and even ones within 95; each
    // aims near the origin with a jitter of up to 47.5 per axis.
    const float reach = i % 2 ? 300.0f : 95.0f;
    const Vector3 o(unit(rng) * reach, unit(rng) * reach, unit(rng) * reach);
    rays.push_back({o, L1(Vector3(0, 0, 0) - o + Vector3(pos(rng), pos(rng), pos(rng)) * 0.5f)});
  }
  const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int i = 0; i < 200; ++i) {
    // grid[0] and grid[1] are multiples of 25 from -100 to 100, the leaf boundaries, and grid[2]
    // is a random offset.
    const float grid[3] = {25.0f * std::round(unit(rng) * 4), 25.0f * std::round(unit(rng) * 4), pos(rng)};
    const Vector3& d = axes[i % 6];
    // Six of every twelve rays start at -150 along d, outside the root cube, and the others start
    // on the plane through the origin.
    const float start = i % 12 < 6 ? -150.0f : 0.0f;
    // The ray runs along the axis of d with the other two coordinates on node boundaries.
    Vector3 o = d.x != 0 ? Vector3(start * d.x, grid[0], grid[1])
                         : d.y != 0 ? Vector3(grid[0], start * d.y, grid[1]) : Vector3(grid[0], grid[1], start * d.z);
    // For d along y or z, x becomes half its grid value plus grid[2]; for d along x, only the
    // start point halves.
    if (i % 3 == 0) o = Vector3(o.x * 0.5f + grid[2] * (d.x == 0), o.y, o.z);  // off the boundary in x
    rays.push_back({o, d});
  }
  int hits = 0;
  for (const auto& [o, d] : rays) {
    float expected;
    const TestCube* want = NearestHit(cubes, o, d, &expected);
    Vector3 hit(123, 456, 789);
    const BaseObject* got = tree.Pick(o, d, &hit, true);
    ASSERT_EQ(got == nullptr, want == nullptr) << o.x << " " << o.y << " " << o.z << " dir " << d.x << " " << d.y
                                               << " " << d.z;
    if (!got) {
      EXPECT_EQ(hit.x, 123);
      continue;
    }
    ++hits;
    EXPECT_NEAR(Distance(o, hit), expected, 1e-3f) << o.x << " " << o.y << " " << o.z;
  }
  EXPECT_GT(hits, 150);
}

// Marking is skipped when the last argument is true. far is marked though its cube is missed,
// while aside, well off the ray, is not. A ray going up out of the root cube returns null and
// leaves hit unchanged.
TEST_F(TreeFixture, PickMarksEveryObjectWhoseSphereTheRayMeetsUnlessAskedNotTo) {
  TestCube* near = Add(Vector3(-60, -1, -1), Vector3(-50, 1, 1));
  TestCube* far = Add(Vector3(50, 10, -1), Vector3(60, 12, 1));  // the sphere is met, the cube is not
  TestCube* aside = Add(Vector3(50, 80, 50), Vector3(60, 90, 60));
  for (TestCube* c : {near, far, aside}) tree.AddObject(c);
  EXPECT_EQ(tree.PickObject(Vector3(-99, 0, 0), Vector3(1, 0, 0), true), near);
  EXPECT_FALSE(near->HasPickMark());
  EXPECT_EQ(tree.PickObject(Vector3(-99, 0, 0), Vector3(1, 0, 0), false), near);
  EXPECT_TRUE(near->HasPickMark());
  EXPECT_TRUE(far->HasPickMark());
  EXPECT_FALSE(aside->HasPickMark());
  // A ray that misses the cube entirely.
  Vector3 hit(1, 2, 3);
  EXPECT_EQ(tree.Pick(Vector3(0, 200, 0), Vector3(0, 1, 0), &hit, true), nullptr);
  EXPECT_EQ(hit.x, 1);
}

// inRoot sits in the root because it straddles every boundary. From -x, the leaf object at x -80
// is nearer and must win over the root's object. From +x, inRoot is met first at x = 5.
TEST_F(TreeFixture, TheNearerHitWinsOverAnAncestorsObject) {
  TestCube* inRoot = Add(Vector3(-5, -5, -5), Vector3(5, 5, 5));    // straddles every boundary
  TestCube* inLeaf = Add(Vector3(-80, -1, 1), Vector3(-78, 1, 3));  // ahead of it along the ray
  tree.AddObject(inRoot);
  tree.AddObject(inLeaf);
  EXPECT_EQ(tree.PickObject(Vector3(-99, 0, 2), Vector3(1, 0, 0), true), inLeaf);
  EXPECT_EQ(tree.PickObject(Vector3(99, 0, 2), Vector3(-1, 0, 0), true), inRoot);
}

// Only objects in leaves are checked, so the root's object spanning x -1 to 1 never blocks. A
// segment is blocked in either direction when it covers the leaf object between x 30 and 32,
// including a segment that starts outside the root cube.
TEST_F(TreeFixture, SegmentsAreBlockedByLeafObjectsBetweenTheirEnds) {
  tree.AddObject(Add(Vector3(30, 1, 1), Vector3(32, 3, 3)));  // in a leaf
  tree.AddObject(Add(Vector3(-1, 1, 1), Vector3(1, 3, 3)));   // in the root: not looked at
  struct Case {
    Vector3 start, end;
    bool blocked;
  } cases[] = {
      {Vector3(10, 2, 2), Vector3(60, 2, 2), true},
      {Vector3(60, 2, 2), Vector3(10, 2, 2), true},
      {Vector3(10, 2, 2), Vector3(29, 2, 2), false},   // ends before the object
      {Vector3(40, 2, 2), Vector3(90, 2, 2), false},   // starts beyond it
      {Vector3(-20, 2, 2), Vector3(20, 2, 2), false},  // through the root's object
      {Vector3(-150, 2, 2), Vector3(150, 2, 2), true}, // from outside the cube
  };
  for (const Case& c : cases)
    EXPECT_EQ(tree.SegmentBlocked(c.start, c.end), c.blocked) << c.start.x << " to " << c.end.x;
}

TEST_F(TreeFixture, APickThatFindsNoWayOutReportsAndAnswersNoHit) {
  // Replaces the assertion handler so that the expected failure is counted; the previous handler
  // is put back before the count is checked.
  struct Recorder : sys::AssertionHandler {
    int failures = 0;
    void Failed(const char*, const char*, int) override { ++failures; }
  } recorder;
  sys::AssertionHandler* previous = sys::SetAssertionHandler(&recorder);
  tree.AddObject(Add(Vector3(1, 1, 1), Vector3(3, 3, 3)));
  // A ray without a direction hits the object it starts in but can leave no leaf.
  EXPECT_EQ(tree.PickObject(Vector3(2, 2, 2), Vector3(0, 0, 0), true), nullptr);
  sys::SetAssertionHandler(previous);
  EXPECT_EQ(recorder.failures, 1);
}

// Besides drawing the root box, CollectRenderables hands each object in the tree to the installed
// SceneHooks through AddToBucket. The 12 edges arrive as 24 line vertices, each with |x| = 100 and
// colour 0xFF000000, and the cursor is advanced just past them.
TEST_F(TreeFixture, CollectsTheRootBoxAsTwelveLines) {
  struct Recorder : SceneHooks {
    std::vector<BaseObject*> queued;
    void AddToBucket(int bucket, BaseObject* object) override { queued.push_back(object); }
  } recorder;
  SceneHooks::Install(&recorder);
  TestCube* cube = Add(Vector3(1, 1, 1), Vector3(2, 2, 2));
  tree.AddObject(cube);
  // Three floats and a 32-bit colour, 16 bytes per vertex, for the two ends of each of the 12
  // edges.
  struct LineVertex {
    float x, y, z;
    uint32_t colour;
  } lines[24];
  void* cursor = lines;
  int count = -1;
  tree.CollectRenderables(&cursor, &count);
  // Uninstalled while the recorder, a local, is still alive.
  SceneHooks::Install(nullptr);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(cursor, static_cast<void*>(lines + 24));
  for (const LineVertex& v : lines) {
    EXPECT_EQ(std::fabs(v.x), 100.0f);
    EXPECT_EQ(v.colour, 0xFF000000u);
  }
  // Only the one added cube is queued.
  EXPECT_EQ(recorder.queued, std::vector<BaseObject*>{cube});
}

}  // namespace
