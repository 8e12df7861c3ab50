#include "editor/UAxisMove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/UAxisDisplay.h"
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
  // A drag of the segment from a press at `from` by `motion`; the move handler shifts its point
  // by (-5, -5), so the move is given 5 pixels further to show a clean step.
  Vector3 Drag(ui::Point from, ui::Point motion) {
    EXPECT_TRUE(gizmo.OnLButtonDown(0, from.x, from.y));
    EXPECT_TRUE(gizmo.OnMouseMove(0, from.x + motion.x + 5, from.y + motion.y + 5));
    gizmo.EndDrag();
    return gizmo.GetDelta();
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

TEST_F(UAxisMoveTest, DragsMoveAlongTheirAxisOrWithinTheirPlane) {
  struct Case {
    const char* what;
    ui::Point press, motion;
    Vector3 delta;
  };
  const Case cases[] = {
      {"x line, along it", {140, 100}, {10, 0}, {10, 0, 0}},
      {"x line, across it", {140, 100}, {0, 10}, {0, 0, 0}},
      {"y line, up the screen", {100, 50}, {0, -10}, {0, -10, 0}},
      {"z line, along it", {80, 120}, {-4, 4}, {0, 0, 4}},
      {"x-y handle", {136, 80}, {3, -4}, {3, -4, 0}},
      {"x-z handle", {127, 109}, {6, 0}, {6, 0, -3}},
  };
  for (const Case& c : cases) {
    const Vector3 d = Drag(c.press, c.motion);
    EXPECT_NEAR(d.x, c.delta.x, 1e-5) << c.what;
    EXPECT_NEAR(d.y, c.delta.y, 1e-5) << c.what;
    EXPECT_NEAR(d.z, c.delta.z, 1e-5) << c.what;
  }
}

TEST_F(UAxisMoveTest, TheFirstStepCarriesTheShiftAndACollapsedSegmentGivesNoStep) {
  ASSERT_TRUE(gizmo.OnLButtonDown(0, 140, 100));
  ASSERT_TRUE(gizmo.OnMouseMove(0, 140, 100));
  EXPECT_FLOAT_EQ(gizmo.GetDelta().x, -5);
  gizmo.EndDrag();
  ui::Point collapsed[UAxisMove::kPoints];
  for (int i = 0; i < UAxisMove::kPoints; ++i) collapsed[i] = kLayout[i];
  collapsed[1] = collapsed[0];
  gizmo.SetPoints(collapsed);
  const Vector3 d = Drag({100, 100}, {10, 10});
  EXPECT_TRUE(d.IsEqual(Vector3(0, 0, 0)));
  EXPECT_FALSE(gizmo.OnMouseMove(0, 300, 300));  // the drag ended: a plain move
}

TEST_F(UAxisMoveTest, HoverHighlightsTheLineOrTheWholePlaneHandle) {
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
  Matrix view;
  view.Scaling(1, 1, 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float points[][2] = {{nan, nan}, {1e30f, -1e30f}, {-std::numeric_limits<float>::infinity(), 5}};
  for (const auto& p : points) {
    fresh.SetOrigin(p[0], p[1], view);
    fresh.Render();
    EXPECT_LE(std::abs(fresh.GetOrigin().x), 1000000);
  }
  view.m[0][0] = nan;
  triad.Update(view);
  triad.Render();
  fresh.Update(view);
  const auto texts = boxes.texts();
  for (const std::string& text : texts) EXPECT_EQ(text.find("CriticalFailure"), std::string::npos);
}

TEST(UAxisMovePlacement, TheAxesArePlacedThroughTheTurnedViewWithYAlongItsNegativeSide) {
  UAxisMove gizmo;
  Matrix view;
  view.Scaling(1, 1, 1);
  gizmo.Init(nullptr, 200, 200, 80);
  gizmo.SetOrigin(150.7f, 90.2f, view);
  EXPECT_EQ(gizmo.GetPoint(0).x, 150);
  EXPECT_EQ(gizmo.GetPoint(0).y, 90);
  EXPECT_EQ(gizmo.GetPoint(1).x, 230);  // x end: 80 to the right
  EXPECT_EQ(gizmo.GetPoint(1).y, 90);
  EXPECT_EQ(gizmo.GetPoint(2).x, 150);  // y end: the world's -y, drawn down the screen
  EXPECT_EQ(gizmo.GetPoint(2).y, 169);
  EXPECT_EQ(gizmo.GetPoint(4).x, 186);  // x mid at 0.45
}

}  // namespace
