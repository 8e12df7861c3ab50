#include "scene/csg/CsgTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "tests/scene/BrushShapes.h"

namespace {

CsgPolygon AsCsg(const BrushPolygon& polygon) {
  CsgPolygon p;
  static_cast<BrushPolygon&>(p) = polygon;
  return p;
}

// A tree over the unit box 0..1 and a target tree holding the given polygons.
struct ClipFixture {
  BrushData box = shapes::Brush(shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
  CsgTree tree;
  CsgTree target;

  ClipFixture() { tree.Build(&box, 0, false); }
  void Clip(const BrushPolygon& polygon, bool removeBack, bool coplanarToBack) {
    target.AddPolygon(AsCsg(polygon));
    tree.ClipPolygons(tree.root, nullptr, 0, &target, removeBack, coplanarToBack);
  }
  std::vector<const CsgPolygon*> Survivors() const {
    std::vector<const CsgPolygon*> out;
    for (int i = 0; i < target.PolygonCount(); ++i)
      if (!target.deleted[i]) out.push_back(&target.polygons[i]);
    return out;
  }
};

TEST(CsgTree, ClassifiesPointsAndPolygons) {
  const Vector3 point(0, 0, 0), normal(0, 0, 1);
  struct Case {
    Vector3 p;
    CsgTree::Side side;
  } points[] = {{Vector3(0, 0, 1), CsgTree::kFront},
                {Vector3(0, 0, -1), CsgTree::kBack},
                // Within the rounding of coordinates of this size the point is on the plane,
                // past it on a side, whichever way.
                {Vector3(5, 5, 2e-7f), CsgTree::kOn},
                {Vector3(5, 5, -2e-7f), CsgTree::kOn},
                {Vector3(5, 5, 1e-5f), CsgTree::kFront},
                {Vector3(5, 5, -1e-5f), CsgTree::kBack},
                {Vector3(0, 0, 0.0009f), CsgTree::kFront}};
  for (const Case& c : points) EXPECT_EQ(CsgTree::ClassifyPoint(c.p, point, normal), c.side) << c.p.z;

  auto square = [](float z0, float z1) {
    return shapes::Polygon({{0, 0, z0}, {1, 0, z0}, {1, 1, z1}, {0, 1, z1}}, Vector3(0, 0, 1));
  };
  EXPECT_EQ(CsgTree::ClassifyPolygon(square(0, 0), point, normal), CsgTree::kOn);
  EXPECT_EQ(CsgTree::ClassifyPolygon(square(0, 1), point, normal), CsgTree::kFront);  // on-plane vertices count both ways
  EXPECT_EQ(CsgTree::ClassifyPolygon(square(-1, 0), point, normal), CsgTree::kBack);
  EXPECT_EQ(CsgTree::ClassifyPolygon(square(-1, 1), point, normal), CsgTree::kSpanning);
}

TEST(CsgTree, FacingIsTheSignOfTheDotProduct) {
  // Opposite faces of a 45-degree wall: their components sum to the same value, but they
  // face away from each other.
  EXPECT_FALSE(CsgTree::SameFacing(Vector3(0.5f, -0.5f, 0), Vector3(-0.5f, 0.5f, 0)));
  EXPECT_TRUE(CsgTree::SameFacing(Vector3(0.5f, 0.5f, 0), Vector3(0.4f, 0.6f, 0)));
  EXPECT_FALSE(CsgTree::SameFacing(Vector3(0, 0, 1), Vector3(0, 0, -1)));
}

TEST(CsgTree, BoxBuildsAChainOfSixNodes) {
  BrushData box = shapes::Brush(shapes::Box(Vector3(-1, -1, -1), Vector3(1, 1, 1)));
  CsgTree tree;
  tree.Build(&box, 0, false);
  ASSERT_EQ(tree.nodes.size(), 6u);
  EXPECT_EQ(tree.planes.size(), 6u);
  ASSERT_EQ(tree.leaves.size(), 6u);
  for (const CsgLeaf& leaf : tree.leaves) EXPECT_EQ(leaf.end - leaf.first, 1);
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    EXPECT_EQ(tree.nodes[i].frontIsLeaf, 1);
    EXPECT_EQ(tree.nodes[i].back, i + 1 < tree.nodes.size() ? static_cast<int>(i + 1) : -1);
  }
  EXPECT_EQ(tree.PolygonCount(), 6);
  EXPECT_EQ(tree.changed, 0);
}

TEST(CsgTree, EveryNodeOfANonConvexBrushHasAPlaneAndNoPolygonIsLost) {
  BrushData l = shapes::Brush(shapes::LShape());
  CsgTree tree;
  tree.Build(&l, 0, false);
  for (const CsgNode& node : tree.nodes) EXPECT_GE(node.plane, 0);
  // Leaves hold the whole surface (possibly split): the area vectors still close.
  std::vector<BrushPolygon> kept(tree.polygons.begin(), tree.polygons.end());
  const Vector3 sum = shapes::AreaSum(kept);
  EXPECT_NEAR(sum.x, 0, 1e-4);
  EXPECT_NEAR(sum.y, 0, 1e-4);
  EXPECT_NEAR(sum.z, 0, 1e-4);
  // A polygon pushed through the tree ends in solid inside the L and survives in the carved
  // corner.
  CsgTree target;
  for (float x : {0.5f, 1.5f})
    target.AddPolygon(AsCsg(shapes::Polygon({{x - 0.1f, 0.75f, 0.4f}, {x + 0.1f, 0.75f, 0.4f}, {x, 0.75f, 0.6f}},
                                            Vector3(0, 1, 0))));
  tree.ClipPolygons(tree.root, nullptr, 0, &target, true, true);
  EXPECT_EQ(target.deleted[0], 1);
  EXPECT_EQ(target.deleted[1], 0);
}

TEST(CsgTree, AListOfFormerSplittersStillGetsAPlane) {
  // Two faces stacked one above the other, both facing up: the lower one splits first, the
  // upper one next, and the lower one then stands alone behind the upper one.
  BrushData data = shapes::Brush({shapes::Polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, Vector3(0, 0, 1)),
                                  shapes::Polygon({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, Vector3(0, 0, 1))});
  CsgTree tree;
  tree.Build(&data, 0, false);
  ASSERT_EQ(tree.nodes.size(), 3u);
  for (const CsgNode& node : tree.nodes) EXPECT_GE(node.plane, 0);
  EXPECT_EQ(tree.PolygonCount(), 2);
}

TEST(CsgTree, AFaceOnATurnedSplitterLeavesNoSolidWedgePastIt) {
  // A narrow face on the plane x = 2 and a broad face turned from it by 3.5e-5, both facing
  // -x, meeting at z = 1.5: the narrow face lies on the broad one's plane within rounding.
  // Below z = 1.5 the planes part; a face standing between them there lies in front of the
  // broad face, outside the brush.
  constexpr float kTurn = 3.5e-5f;
  const Vector3 out(-1, 0, 0);
  BrushData data = shapes::Brush(
      {shapes::Polygon({{2, 0, 1.49997f}, {2, 1, 1.49997f}, {2, 1, 1.5f}, {2, 0, 1.5f}}, out),
       shapes::Polygon({{2, 0, 1.5f}, {2, 1, 1.5f}, {2 - 2.5f * kTurn, 1, 4}, {2 - 2.5f * kTurn, 0, 4}}, out)});
  CsgTree tree;
  tree.Build(&data, 0, false);
  CsgTree target;
  target.AddPolygon(AsCsg(shapes::Polygon({{2.00005f, 0.4f, -1}, {2.00005f, 0.6f, -1}, {2.00005f, 0.5f, -0.8f}}, out)));
  tree.ClipPolygons(tree.root, nullptr, 0, &target, true, false);
  EXPECT_EQ(target.deleted[0], CsgTree::kKept);
}

TEST(CsgTree, AFaceEndingAFewRoundingsPastASplitterLeavesNoEmptyWedgeUnderIt) {
  // A top on y = 0.5 for x up to 3.5, and beside it the top of a box turned by 4.4e-4 about z,
  // crossing y = 0.5 at x = 3.5 and ending 2e-6 (5.5 roundings) under it at x = 3.4955. The turned
  // top splits first; cut by the flat top, its end would lie under the flat top and split the
  // cell there again by its own plane, taking the wedge between the two planes for empty. A
  // triangle in the wedge lies under the flat top, inside the brush.
  constexpr float kTurn = 4.4e-4f, kCross = 3.5f, kEnd = 3.4955f;
  const auto turned = [&](float x) { return 0.5f + kTurn * (x - kCross); };
  const Vector3 up(0, 1, 0);
  BrushData data = shapes::Brush(
      {shapes::Polygon({{kEnd, turned(kEnd), -1}, {kEnd, turned(kEnd), 1}, {6, turned(6), 1}, {6, turned(6), -1}}, up),
       shapes::Polygon({{1, 0.5f, -1}, {1, 0.5f, 1}, {kCross, 0.5f, 1}, {kCross, 0.5f, -1}}, up)});
  CsgTree tree;
  tree.Build(&data, 0, false);
  CsgTree target;
  const float y = 0.5f - kTurn * 0.5f;
  target.AddPolygon(AsCsg(shapes::Polygon({{2, y, -0.5f}, {2, y, 0.5f}, {2.5f, y, 0}}, up)));
  tree.ClipPolygons(tree.root, nullptr, 0, &target, true, false);
  EXPECT_EQ(target.deleted[0], CsgTree::kRemoved);
}

TEST(CsgTree, AnotherBrushsFaceDippingPastASplitterAtCornersOnItsOwnPlaneIsCut) {
  // The plane of a face of another brush, tilted by 1e-5 about x = 0.5 through the unit box's
  // top and fitted to corners warped off it by 2e-7, and a piece of that face whose corners lie
  // on the plane exactly, as corners a cut made do. Its corners at x = 0.49 dip 1e-7 below the
  // top: less than the warp of the face's other corners, but nothing of theirs strays there. The
  // piece is cut along the crossing, as the top is, and the sliver under the top is removed.
  ClipFixture f;
  f.target.planeTable = f.tree.planeTable;
  constexpr double kTilt = 1e-5, kWarp = 2e-7;
  auto tilted = [](double x) { return 1 + kTilt * (x - 0.5); };
  int side = 1;
  const int entry = f.tree.planeTable->Find({{0.2, 0.2, tilted(0.2) + kWarp},
                                             {0.8, 0.2, tilted(0.8) - kWarp},
                                             {0.8, 0.8, tilted(0.8) + kWarp},
                                             {0.2, 0.8, tilted(0.2) - kWarp}},
                                            &side);
  const CsgPlaneTable::Plane& plane = f.tree.planeTable->Entry(entry);
  CsgPolygon piece;
  for (const auto& [x, y] : {std::pair{0.49, 0.3}, {0.7, 0.3}, {0.7, 0.7}, {0.49, 0.7}})
    piece.exact.push_back({x, y, (plane.w - plane.n[0] * x - plane.n[1] * y) / plane.n[2]});
  static_cast<BrushPolygon&>(piece) = shapes::Polygon(
      {{0.49f, 0.3f, 1.0f}, {0.7f, 0.3f, 1.0f}, {0.7f, 0.7f, 1.0f}, {0.49f, 0.7f, 1.0f}}, Vector3(0, 0, 1));
  piece.plane = entry;
  piece.planeSide = side;
  f.target.AddPolygon(piece);
  f.tree.ClipPolygons(f.tree.root, nullptr, 0, &f.target, true, false);
  EXPECT_EQ(f.target.deleted[0], CsgTree::kSplit);
  const auto survivors = f.Survivors();
  ASSERT_EQ(survivors.size(), 1u);
  for (const CsgPlaneTable::Point& p : survivors[0]->exact) EXPECT_GE(p[2], 1 - 1e-9);
}

TEST(CsgTree, AFaceAFinBehindATurnedSplitterLeavesNoEmptyWedgePastIt) {
  // A box 0..4 by -1..top by 0..1 whose top is turned about x by 1.5e-4, sinking towards z = 1,
  // but for a strip on y = 0 from z = 0.49 to the turned top's crossing with it at z = 0.5: the
  // strip lies behind the turned top's plane by up to 1.5e-6, six roundings. An earlier step left
  // the step between them out as a fin. Past the strip, the space between the two planes lies
  // under the turned top, inside the box: a triangle lying there goes with the solid.
  constexpr float kTurn = 1.5e-4f, kStep = 0.49f, kCross = 0.5f;
  const float a = kTurn * kCross, h = kTurn * (kCross - kStep), b = kTurn * (1 - kCross);
  const Vector3 up(0, 1, 0);
  std::vector<BrushPolygon> faces = {
      shapes::Polygon({{0, a, 0}, {4, a, 0}, {4, h, kStep}, {0, h, kStep}}, up),
      shapes::Polygon({{0, 0, kStep}, {4, 0, kStep}, {4, 0, kCross}, {0, 0, kCross}}, up),
      shapes::Polygon({{0, 0, kCross}, {4, 0, kCross}, {4, -b, 1}, {0, -b, 1}}, up),
      shapes::Polygon({{0, -1, 0}, {4, -1, 0}, {4, -1, 1}, {0, -1, 1}}, Vector3(0, -1, 0)),
      shapes::Polygon({{0, -1, 0}, {4, -1, 0}, {4, a, 0}, {0, a, 0}}, Vector3(0, 0, -1)),
      shapes::Polygon({{0, -1, 1}, {4, -1, 1}, {4, -b, 1}, {0, -b, 1}}, Vector3(0, 0, 1))};
  for (float x : {0.0f, 4.0f}) {
    const Vector3 side(x > 0 ? 1 : -1, 0, 0);
    faces.push_back(shapes::Polygon({{x, -1, 0}, {x, a, 0}, {x, h, kStep}, {x, -1, kStep}}, side));
    faces.push_back(shapes::Polygon({{x, -1, kStep}, {x, 0, kStep}, {x, 0, kCross}, {x, -b, 1}, {x, -1, 1}}, side));
  }
  BrushData data = shapes::Brush(faces);
  CsgTree tree;
  tree.Build(&data, 0, false);
  CsgTree target;
  const float y = kTurn * 0.2f;
  target.AddPolygon(AsCsg(shapes::Polygon({{1, y, 0.1f}, {2, y, 0.1f}, {1.5f, y, 0.2f}}, up)));
  tree.ClipPolygons(tree.root, nullptr, 0, &target, true, false);
  EXPECT_EQ(target.deleted[0], CsgTree::kRemoved);
}

TEST(CsgTree, AFaceAFinBehindATurnedSplitterWithItsEdgesClosedBoundsTheSolid) {
  // A box -4..4 by 0..1 by 0..1 whose top is flat for x up to 2 and past it sinks to 1.5e-6, six
  // roundings, below z = 1 at x = 4, the sides and end following it down: every edge of the
  // sunken part is closed. A flat triangle just below z = 1 over the sunken part lies above
  // it, outside the brush.
  constexpr float kDip = 1.5e-6f, kTop = 1, kLow = kTop - kDip;
  std::vector<BrushPolygon> faces = {
      shapes::Polygon({{-4, 0, kTop}, {2, 0, kTop}, {2, 1, kTop}, {-4, 1, kTop}}, Vector3(0, 0, 1)),
      shapes::Polygon({{2, 0, kTop}, {4, 0, kLow}, {4, 1, kLow}, {2, 1, kTop}}, Vector3(0, 0, 1)),
      shapes::Polygon({{-4, 0, 0}, {4, 0, 0}, {4, 1, 0}, {-4, 1, 0}}, Vector3(0, 0, -1)),
      shapes::Polygon({{-4, 0, 0}, {-4, 1, 0}, {-4, 1, kTop}, {-4, 0, kTop}}, Vector3(-1, 0, 0)),
      shapes::Polygon({{4, 0, 0}, {4, 1, 0}, {4, 1, kLow}, {4, 0, kLow}}, Vector3(1, 0, 0))};
  for (float y : {0.0f, 1.0f})
    faces.push_back(shapes::Polygon({{-4, y, 0}, {4, y, 0}, {4, y, kLow}, {2, y, kTop}, {-4, y, kTop}},
                                    Vector3(0, y > 0 ? 1 : -1, 0)));
  BrushData data = shapes::Brush(faces);
  CsgTree tree;
  tree.Build(&data, 0, false);
  CsgTree target;
  const float z = kTop - kDip / 4;
  target.AddPolygon(AsCsg(shapes::Polygon({{3.5f, 0.4f, z}, {3.9f, 0.4f, z}, {3.7f, 0.6f, z}}, Vector3(0, 0, 1))));
  tree.ClipPolygons(tree.root, nullptr, 0, &target, true, false);
  EXPECT_EQ(target.deleted[0], CsgTree::kKept);
}

TEST(CsgTree, SplitInterpolatesAndTakesTheFollowingColour) {
  CsgPolygon square = AsCsg(shapes::Polygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, Vector3(0, 0, 1)));
  const uint32_t colours[4] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
  for (int i = 0; i < 4; ++i) {
    square.vertices[i].diffuse = colours[i];
    square.vertices[i].uv0[0] = square.vertices[i].position[0] * 10;
    square.vertices[i].uv1[0] = 7;
  }
  CsgPolygon front, back;
  CsgTree::Split(square, Vector3(1, 0, 0), Vector3(-1, 0, 0), &front, &back);  // front is x < 1
  ASSERT_EQ(front.VertexCount(), 4);
  ASSERT_EQ(back.VertexCount(), 4);
  for (const CsgPolygon* part : {&front, &back}) {
    for (const BspVertex& v : part->vertices) {
      if (v.position[0] != 1.0f) continue;
      // (0,0)-(2,0) crosses at t = 0.5 and takes vertex 1's colour; (2,2)-(0,2) takes vertex 3's.
      EXPECT_EQ(v.diffuse, v.position[1] == 0 ? colours[1] : colours[3]);
      EXPECT_FLOAT_EQ(v.uv0[0], 10.0f);
      EXPECT_EQ(v.uv1[0], 0.0f);
    }
    EXPECT_EQ(part->lightmapIndex, -1);
  }
  for (const BspVertex& v : front.vertices) EXPECT_LE(v.position[0], 1.0f);
  for (const BspVertex& v : back.vertices) EXPECT_GE(v.position[0], 1.0f);
}

TEST(CsgTree, InvertKeepsTheFirstVertexAndNegatesTheNormal) {
  CsgTree tree;
  tree.AddPolygon(AsCsg(shapes::Polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, Vector3(0, 0, 1))));
  tree.Invert();
  const CsgPolygon& p = tree.polygons[0];
  EXPECT_EQ(p.Position(1).y, 1.0f);  // A, C, B
  EXPECT_EQ(p.Position(2).x, 1.0f);
  EXPECT_LT(p.normal.z, 0);
}

TEST(CsgTree, ClipTable) {
  const Vector3 up(0, 0, 1), down(0, 0, -1);
  auto square = [](float x0, float x1, float z, const Vector3& n) {
    return shapes::Polygon({{x0, 0.2f, z}, {x1, 0.2f, z}, {x1, 0.8f, z}, {x0, 0.8f, z}}, n);
  };
  struct Case {
    const char* what;
    BrushPolygon polygon;
    bool removeBack, coplanarToBack;
    int survivors;
  } cases[] = {
      {"inside", square(0.2f, 0.8f, 0.5f, up), true, true, 0},
      {"outside", square(2, 3, 0.5f, up), true, true, 1},
      {"inside, keeping the inside", square(0.2f, 0.8f, 0.5f, up), false, false, 1},
      {"outside, keeping the inside", square(2, 3, 0.5f, up), false, false, 0},
      {"on a face facing the same way, to the back", square(0.2f, 0.8f, 1, up), true, true, 0},
      {"on a face facing the same way, to the front", square(0.2f, 0.8f, 1, up), true, false, 1},
      {"on a face facing the other way", square(0.2f, 0.8f, 1, down), true, false, 0},
      // Judged by the space behind it, which lies outside the box.
      {"on a face facing the other way, to the back", square(0.2f, 0.8f, 1, down), true, true, 1},
  };
  for (Case& c : cases) {
    ClipFixture f;
    f.Clip(c.polygon, c.removeBack, c.coplanarToBack);
    EXPECT_EQ(f.Survivors().size(), static_cast<size_t>(c.survivors)) << c.what;
    EXPECT_EQ(f.target.changed, 1);
  }
}

TEST(CsgTree, StraddlingPolygonKeepsOnlyItsOutsidePart) {
  ClipFixture f;
  f.Clip(shapes::Polygon({{0.5f, 0.2f, 0.5f}, {1.5f, 0.2f, 0.5f}, {1.5f, 0.8f, 0.5f}, {0.5f, 0.8f, 0.5f}},
                         Vector3(0, 0, 1)),
         true, true);
  const auto survivors = f.Survivors();
  ASSERT_EQ(survivors.size(), 1u);
  for (const BspVertex& v : survivors[0]->vertices) EXPECT_GE(v.position[0], 1.0f - 1e-6f);
  EXPECT_EQ(f.target.deleted[0], CsgTree::kSplit);
}

TEST(CsgTree, CloneIsDeep) {
  ClipFixture f;
  std::unique_ptr<CsgTree> copy(f.tree.Clone());
  copy->polygons[0].vertices[0].position[0] = 99;
  EXPECT_NE(f.tree.polygons[0].vertices[0].position[0], 99);
  EXPECT_EQ(copy->nodes.size(), f.tree.nodes.size());
}

TEST(CsgTree, PolygonTests) {
  const BrushPolygon flat = shapes::Polygon({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, Vector3(0, 0, 1));
  const BrushPolygon upright = shapes::Polygon({{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}}, Vector3(1, 0, 0));
  const BrushPolygon parallel = shapes::Polygon({{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, Vector3(0, 0, 1));
  const BrushPolygon overlapping =
      shapes::Polygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, Vector3(0, 0, 1));
  EXPECT_TRUE(PolygonsIntersect(&flat, &upright, nullptr, nullptr));
  EXPECT_FALSE(PolygonsIntersect(&flat, &parallel, nullptr, nullptr));
  EXPECT_FALSE(PolygonsIntersect(&flat, &overlapping, nullptr, nullptr));
  EXPECT_TRUE(PointInPolygon(Vector3(1, 0, 0), &flat, nullptr));
  EXPECT_TRUE(PointInPolygon(Vector3(0, 0, 0), &flat, nullptr));
  EXPECT_FALSE(PointInPolygon(Vector3(1.5f, 0, 0), &flat, nullptr));
  Matrix moved;
  moved.Translation(5, 0, 0);
  EXPECT_TRUE(PointInPolygon(Vector3(5.5f, 0, 0), &flat, &moved));
}

}  // namespace
