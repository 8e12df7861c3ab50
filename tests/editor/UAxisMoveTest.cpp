#include "editor/UAxisMove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/UAxisDisplay.h"
#include "platform/gfxutil/MatrixMath.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

// A gizmo laid out by hand: origin (100, 100), x to the right, y up the screen, z down-left.
class UAxisMoveTest : public ::testing::Test {
 protected:
  void SetUp() override { gizmo.SetPoints(kLayout); }
  static constexpr ui::Point kLayout[UAxisMove::kPoints] = {
      {100, 100}, {180, 100}, {100, 20}, {60, 140}, {136, 100},
      {100, 64},  {82, 118},  {136, 64}, {118, 118}, {82, 82}};
  UAxisMove gizmo;
};

// A gizmo placed by a view's map at (100, 100): a world unit along x is pictured 2 pixels to
// the right, along y 2 pixels up the screen, along z 2 pixels down-left.
class UAxisMoveDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gizmo.Init(nullptr, 200, 200, 80);
    gizmo.SetOrigin(100, 100, Map({1, 0, 0}, {0, -1, 0}, {-0.5f, 0.5f, 0}));
  }
  static ScreenMap Map(Vector3 x, Vector3 y, Vector3 z) {
    ScreenMap map;
    const Vector3 rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
      map.turn.m[r][0] = rows[r].x;
      map.turn.m[r][1] = rows[r].y;
    }
    map.turn.m[3][3] = 1;
    map.pixelsPerUnit = 2;
    return map;
  }
  // Segment ends laid by hand with every segment apart, whatever the map makes of them.
  static constexpr ui::Point kDepthLayout[UAxisMove::kPoints] = {
      {100, 100}, {180, 100}, {100, 180}, {60, 60},  {136, 100},
      {100, 136}, {82, 82},   {136, 136}, {118, 82}, {82, 118}};
  // A drag from a press at `from` by `motion`, in one step.
  Vector3 Drag(ui::Point from, ui::Point motion) {
    EXPECT_TRUE(gizmo.OnLButtonDown(0, from.x, from.y));
    EXPECT_TRUE(gizmo.OnMouseMove(0, from.x + motion.x, from.y + motion.y));
    gizmo.EndDrag();
    return gizmo.GetDelta();
  }
  static void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5) << what;
  }
  UAxisMove gizmo;
};

TEST_F(UAxisMoveTest, SegmentDistanceUsesTheFootWithinTheSegmentElseTheNearerEnd) {
  struct Case {
    const char* what;
    ui::Point p, a, b;
    float distance;
  };
  const Case cases[] = {
      {"vertical, beside", {17, 5}, {10, 0}, {10, 20}, 7.0f},
      {"vertical, other side", {4, 5}, {10, 0}, {10, 20}, 6.0f},
      {"vertical, past the end", {10, 27}, {10, 20}, {10, 0}, 7.0f},
      {"horizontal perpendicular", {5, 7}, {0, 0}, {20, 0}, 7.0f},
      {"horizontal, past the end", {25, 0}, {0, 0}, {20, 0}, 5.0f},
      {"diagonal", {0, 10}, {0, 0}, {10, 10}, std::sqrt(50.0f)},
      {"diagonal, foot rounded up", {0, 3}, {0, 0}, {10, 10}, std::sqrt(5.0f)},
      {"collapsed", {5, 9}, {5, 5}, {5, 5}, 4.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(UAxisMove::SegmentDistance(c.p, c.a, c.b), c.distance) << c.what;
}

TEST_F(UAxisMoveTest, HitsCountStrictlyWithinSevenPixelsAndTiesGoToTheLowerSegment) {
  struct Case {
    ui::Point p;
    int segment;
  };
  const Case cases[] = {
      {{150, 107}, -1},  // 7.0 below the x line
      {{150, 106}, 0},
      {{107, 40}, -1},  // 7.0 beside the y line
      {{106, 40}, 1},
      {{100, 100}, 0},  // the origin is on the three axis lines
      {{136, 82}, 5},   // on the x-y handle
      {{120, 64}, 6},
      {{300, 300}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(gizmo.HitSegment(c.p.x, c.p.y), c.segment) << c.p.x << ", " << c.p.y;
  EXPECT_FALSE(gizmo.OnLButtonDown(0, 150, 107));
  EXPECT_FALSE(gizmo.IsDragging());
}

// A drag step is the world step whose picture is the mouse motion: along an axis the part of
// the motion along the axis's picture, within a plane the whole motion.
TEST_F(UAxisMoveDragTest, DragsMoveThePictureWithTheMouseAlongTheirAxisOrWithinTheirPlane) {
  struct Case {
    const char* what;
    ui::Point press, motion;
    Vector3 delta;
  };
  const Case cases[] = {
      {"x line, along it", {140, 100}, {10, 0}, {5, 0, 0}},
      {"x line, across it", {140, 100}, {0, 10}, {0, 0, 0}},
      {"x line, slanting", {140, 100}, {-6, 8}, {-3, 0, 0}},
      {"y line (drawn down the world's -y), up the screen", {100, 150}, {0, -10}, {0, 5, 0}},
      {"z line, along it", {80, 120}, {-4, 4}, {0, 0, 4}},
      {"x-y handle", {136, 118}, {3, -4}, {1.5f, 2, 0}},
      {"x-z handle", {127, 109}, {4, 2}, {3, 0, 2}},
  };
  for (const Case& c : cases) ExpectNear(Drag(c.press, c.motion), c.delta, c.what);
}

// With perspective, a step away from the eye is pictured shorter: the step is taken so that its
// picture is still the motion, and a motion past the picture of the axis's far end moves nothing.
TEST_F(UAxisMoveDragTest, StepsAwayFromTheEyeAreLongerForTheSameMotion) {
  ScreenMap map = Map({1, 0, 0}, {0, -1, 0}, {-0.5f, 0.5f, 0});
  map.depthGrowth[2] = 0.1f;  // the point's depth grows by a tenth per unit along z
  gizmo.SetOrigin(100, 100, map);
  ExpectNear(Drag({80, 120}, {-4, 4}), {0, 0, 20 / 3.0f}, "z line");
  ExpectNear(Drag({127, 109}, {4, 2}), {3.75f, 0, 2.5f}, "x-z handle");
  ExpectNear(Drag({80, 120}, {-10, 10}), {0, 0, 0}, "z line, past its far end");
  ExpectNear(Drag({80, 120}, {4, -4}), {0, 0, -40 / 14.0f}, "z line, towards the eye");
}

// The press is where the drag is measured from: a move back to it is no step.
TEST_F(UAxisMoveDragTest, TheFirstStepIsTheMotionSinceThePress) {
  ASSERT_TRUE(gizmo.OnLButtonDown(0, 140, 100));
  ASSERT_TRUE(gizmo.OnMouseMove(0, 140, 100));
  ExpectNear(gizmo.GetDelta(), {0, 0, 0}, "no motion");
  ASSERT_TRUE(gizmo.OnMouseMove(0, 150, 100));
  ExpectNear(gizmo.GetDelta(), {5, 0, 0}, "ten pixels");
  gizmo.EndDrag();
  EXPECT_FALSE(gizmo.OnMouseMove(0, 300, 300));  // the drag ended: a plain move
}

// An axis seen along the line of sight moves nothing, a plane seen edge-on moves along its
// other axis only, and a point without a picture moves nothing at all.
TEST_F(UAxisMoveDragTest, AxesAndPlanesSeenEdgeOnDoNotThrowTheObjectAway) {
  gizmo.SetOrigin(100, 100, Map({1, 0, 0}, {0, -1, 0}, {0.01f, 0.02f, 0}));
  ExpectNear(Drag({100, 100}, {10, 10}), {5, 0, 0}, "the origin takes the x line");
  gizmo.SetPoints(kDepthLayout);
  ExpectNear(Drag({80, 80}, {10, 10}), {0, 0, 0}, "z line");
  ExpectNear(Drag({127, 91}, {10, 10}), {5, 0, 0}, "x-z handle");
  ScreenMap none = Map({1, 0, 0}, {0, -1, 0}, {-0.5f, 0.5f, 0});
  none.pixelsPerUnit = 0;
  gizmo.SetOrigin(100, 100, none);
  ExpectNear(Drag({140, 100}, {10, 0}), {0, 0, 0}, "no picture");
}

TEST_F(UAxisMoveTest, HoverHighlightsTheLineOrTheWholePlaneHandle) {
  // A plain move is hit-tested 5 pixels above and left of the pointer.
  gizmo.OnMouseMove(0, 150 + 5, 100 + 5);
  EXPECT_EQ(gizmo.GetColour(0), kYellow);
  EXPECT_EQ(gizmo.GetColour(1), kGreen);
  EXPECT_FALSE(gizmo.IsPlaneHover());
  gizmo.OnMouseMove(0, 127 + 5, 109 + 5);  // the x-z handle
  const uint32_t expected[UAxisMove::kSegments] = {kYellow, kGreen, kYellow, kYellow, kYellow,
                                                   kRed,    kGreen, kGreen,  kBlue};
  for (int s = 0; s < UAxisMove::kSegments; ++s) EXPECT_EQ(gizmo.GetColour(s), expected[s]) << s;
  EXPECT_TRUE(gizmo.IsPlaneHover());
  gizmo.OnMouseMove(0, 300, 300);
  EXPECT_EQ(gizmo.GetColour(0), kRed);
  EXPECT_FALSE(gizmo.IsPlaneHover());
}

// Without a device there are no buffers or font: updating and drawing skip their work quietly,
// and far, behind-camera or non-finite points give valid pixels.
TEST_F(UAxisMoveTest, WithoutADeviceNothingIsDrawnAndAnyPointGivesValidPixels) {
  testing_support::MessageBoxRecorder boxes;
  UAxisMove fresh;
  fresh.Init(nullptr, 200, 200, 80);
  UAxisDisplay triad;
  triad.Init(nullptr, 40, 260, 40);
  ScreenMap map;
  map.turn.Scaling(1, 1, 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float points[][2] = {{nan, nan}, {1e30f, -1e30f}, {-std::numeric_limits<float>::infinity(), 5}};
  for (const auto& p : points) {
    fresh.SetOrigin(p[0], p[1], map);
    fresh.Render();
    EXPECT_LE(std::abs(fresh.GetOrigin().x), 1000000);
  }
  map.turn.m[0][0] = nan;
  triad.Update(map.turn);
  triad.Render();
  fresh.Update(map);
  const auto texts = boxes.texts();
  for (const std::string& text : texts) EXPECT_EQ(text.find("CriticalFailure"), std::string::npos);
}

// At the middle of a view the axes are drawn as the view is turned, 80 pixels for a step across
// the line of sight; the world's y axis is drawn along its negative side.
TEST(UAxisMovePlacement, TheAxesArePlacedAsTheViewPicturesThemWithYAlongItsNegativeSide) {
  UAxisMove gizmo;
  Matrix view, proj;
  view.Scaling(1, 1, 1);
  gfx::Matrix fov;
  gfxutil::MatrixPerspectiveFovLH(&fov, 0.785398f, 1.0f, 1.0f, 400.0f);
  proj = Matrix(fov);
  gizmo.Init(nullptr, 200, 200, 80);
  gizmo.SetOrigin(150.7f, 90.2f, ScreenMap::At(Vector3(0, 0, 50), view, proj, 300, 300));
  EXPECT_EQ(gizmo.GetPoint(0).x, 150);
  EXPECT_EQ(gizmo.GetPoint(0).y, 90);
  EXPECT_EQ(gizmo.GetPoint(1).x, 230);  // x end: 80 to the right
  EXPECT_EQ(gizmo.GetPoint(1).y, 90);
  EXPECT_EQ(gizmo.GetPoint(2).x, 150);  // y end: the world's -y, drawn down the screen
  EXPECT_EQ(gizmo.GetPoint(2).y, 170);
  EXPECT_EQ(gizmo.GetPoint(3).x, 150);  // z end: along the line of sight, a point
  EXPECT_EQ(gizmo.GetPoint(3).y, 90);
  EXPECT_EQ(gizmo.GetPoint(4).x, 186);  // x mid at 0.45
}

}  // namespace
