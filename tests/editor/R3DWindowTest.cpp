/*
 * Tests the editor's view window through the fixture's four views: key presets and their cameras,
 * a Ctrl drag that turns a view into a perspective one, right and middle drags that pan and zoom,
 * the projection and the pick ray that inverts it, the quadrant layout with resizing and
 * maximising, the shared BSP skip flag, and gizmo dragging and hovering. Most tests run on
 * EditorFixture's views, and SetUp skips them when the views cannot start. The once-per-view
 * message test builds its own device and window instead. The picture tests render first, then read
 * back the presented image and count pixels by colour.
 */
#include "editor/R3DWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/Interface.h"
#include "editor/UAxisMove.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/SwapChain.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/OctTree.h"
#include "scene/VTManager.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/TestDevice.h"

namespace {

// Adds vector helpers to EditorFixture; a machine where StartViews fails reports these tests as
// skipped, not failed.
class R3DWindowTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    if (!StartViews()) GTEST_SKIP() << "no device";
  }
  // Compares each axis on its own so a failure names the axis; `what` says which case it came
  // from.
  static void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
  }
  // Distance from p to the line through origin along direction.
  static float RayDistance(const Vector3& origin, const Vector3& direction, const Vector3& p) {
    const Vector3 d = p - origin;
    const Vector3 c = d.Cross(direction);
    // |d × direction| is |d|·|direction|·sin of the angle between them, so dividing by |direction|
    // gives the perpendicular distance for a direction of any length; e.g. origin 0, direction
    // (2,0,0), p (1,3,0): the cross is (0,0,-6), 36/4 = 9, distance 3.
    return std::sqrt(Dot(c, c) / Dot(direction, direction));
  }
};

TEST_F(R3DWindowTest, KeysChooseTheViewTypeInEitherCaseAndApplyItsPreset) {
  struct Case {
    char key;
    int type;
    const char* title;
    float pitch, yaw;
    Vector3 target;
  };
  // Order matters: 'x' is no preset key and leaves the Back preset that 'b' just set, and 'P'
  // changes only the type while keeping that Back camera; the upper-case 'L', 'T' and 'P' show
  // that keys are read in either case.
  const Case cases[] = {
      {'r', R3DWindow::Right, "Right", 0, 90, {150, 50, 0}},   {'L', R3DWindow::Left, "Left", 0, -90, {-150, 50, 0}},
      {'f', R3DWindow::Front, "Front", 0, 0, {0, 50, 150}},    {'T', R3DWindow::Top, "Top", 90, 0, {0, 100, 0}},
      {'b', R3DWindow::Back, "Back", 0, 180, {0, 50, -150}},   {'x', R3DWindow::Back, "Back", 0, 180, {0, 50, -150}},
      {'P', R3DWindow::Perspective, "Perspective", 0, 180, {0, 50, -150}},
  };
  R3DWindow& view = View(0);
  for (const Case& c : cases) {
    view.SetViewByKey(c.key);
    EXPECT_EQ(view.GetViewType(), c.type) << c.key;
    EXPECT_STREQ(view.GetTitle(), c.title) << c.key;
    EXPECT_FLOAT_EQ(view.GetPitch(), c.pitch) << c.key;
    EXPECT_FLOAT_EQ(view.GetYaw(), c.yaw) << c.key;
    ExpectNear(view.GetTarget(), c.target, 0, std::string(1, c.key));
  }
  // The other three views keep the types they start with.
  EXPECT_STREQ(View(1).GetTitle(), "Front");
  EXPECT_STREQ(View(2).GetTitle(), "Top");
  EXPECT_STREQ(View(3).GetTitle(), "Perspective");
}

TEST_F(R3DWindowTest, ACtrlLeftDragTurnsAViewIntoAPerspectiveAndClampsOnlyThere) {
  R3DWindow& top = View(2);
  theInterface.SetActiveView(2);
  EXPECT_FLOAT_EQ(top.GetPitch(), 90);  // the preset itself is not clamped
  top.OnLButtonDown(ui::MK_CONTROL | ui::MK_LBUTTON, {100, 100});  // with Ctrl: no click
  EXPECT_TRUE(theInterface.GetSelection().empty());
  // A 10-pixel move up with Ctrl and the left button turns Top into Perspective, and the pitch is
  // expected at 89, the clamp's upper bound.
  top.OnMouseMove(ui::MK_CONTROL | ui::MK_LBUTTON, {100, 90});
  EXPECT_EQ(top.GetViewType(), R3DWindow::Perspective);
  EXPECT_STREQ(top.GetTitle(), "Perspective");
  EXPECT_FLOAT_EQ(top.GetPitch(), 89);
  // A 910-pixel move down drives the pitch to the lower bound -89, and the 10-pixel step right is
  // expected to set yaw to -3.
  top.OnMouseMove(ui::MK_CONTROL | ui::MK_LBUTTON, {110, 1000});
  EXPECT_FLOAT_EQ(top.GetPitch(), -89);
  EXPECT_FLOAT_EQ(top.GetYaw(), -3);
  // The perspective projection has a y scale of 1/tan(0.5) and divides it by a fixed aspect of
  // 1.0472 for x, whatever the client's shape.
  const float yScale = 1 / std::tan(0.5f);
  EXPECT_NEAR(top.GetProj().m[1][1], yScale, 1e-4);
  EXPECT_NEAR(top.GetProj().m[0][0], yScale / 1.0472f, 1e-4);
  const Vector3 eye = top.GetEye();
  top.OnMouseMove(ui::MK_CONTROL, {0, 0});  // Ctrl alone: a frame, no camera change
  ExpectNear(top.GetEye(), eye, 1e-5f, "ctrl alone");
}

TEST_F(R3DWindowTest, PansAreAssignedAndMoveTheTargetByATenthPerUnit) {
  R3DWindow& front = View(1);
  theInterface.SetActiveView(1);
  const Vector3 start = front.GetTarget();
  // The button goes down without Ctrl, yet the following Ctrl and right-button moves are expected
  // to pan.
  front.OnRButtonDown(0, {100, 100});
  front.OnMouseMove(ui::MK_CONTROL | ui::MK_RBUTTON, {90, 100});  // 30 units: 3 world units in x and z
  const Vector3 horizontal = front.GetTarget() - start;
  // Which way a horizontal pan runs in x and z depends on the camera's yaw, so only their summed
  // size is checked.
  EXPECT_NEAR(std::fabs(horizontal.x) + std::fabs(horizontal.z), 3.0f, 1e-4);
  EXPECT_FLOAT_EQ(horizontal.y, 0);
  front.OnMouseMove(ui::MK_CONTROL | ui::MK_RBUTTON, {90, 80});  // 60 units up the camera
  const Vector3 vertical = front.GetTarget() - start - horizontal;
  EXPECT_NEAR(std::fabs(vertical.y), 6.0f, 1e-3);
  EXPECT_NEAR(std::fabs(vertical.x) + std::fabs(vertical.z), 0.0f, 1e-3);
  front.OnMButtonDown(0, {90, 80});
  const Vector3 before = front.GetTarget();
  front.OnMouseMove(ui::MK_CONTROL | ui::MK_MBUTTON, {90, 81});  // zoom: -10 * -1 = 10 units: 1 world unit
  // A zoom moves the target along the line of sight, so only the length of the step is checked.
  EXPECT_NEAR(Distance(front.GetTarget(), before), 1.0f, 1e-3);
}

TEST_F(R3DWindowTest, TheProjectionFollowsTheTypeAndThePickRayInvertsIt) {
  for (int type = R3DWindow::Right; type <= R3DWindow::Perspective; ++type) {
    R3DWindow& view = View(3);
    // The key string is indexed by the type value, so each key must sit at the index of its type,
    // with 'r' at Right's value.
    view.SetViewByKey("rlftbp"[type]);
    view.Render();
    const ui::Rect client = view.GetClientRect();
    // A non-square client makes width/height differ from 1, so a fixed view whose projection
    // ignored the client's shape would fail the check below.
    ASSERT_NE(client.Width(), client.Height());
    const float yScale = type == R3DWindow::Perspective ? 1 / std::tan(0.5f) : 1 / std::tan(0.392699f);
    const float aspect = type == R3DWindow::Perspective ? 1.0472f : float(client.Width()) / client.Height();
    EXPECT_NEAR(view.GetProj().m[0][0], yScale / aspect, 1e-4) << type;
    // The target itself, which projects to the view's centre, and two points off the line of
    // sight.
    const Vector3 points[] = {view.GetTarget(), view.GetTarget() + Vector3(2, -1, 1), view.GetTarget() + Vector3(-3, 2, 0)};
    for (const Vector3& p : points) {
      const Vector3 s = view.ProjectToScreen(p);
      Vector3 origin, direction;
      ASSERT_TRUE(view.GetPickRay(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)), &origin,
                                  &direction));
      // Within the width of the pixel that the point was rounded to.
      EXPECT_LT(RayDistance(origin, direction, p), 0.06f) << type;
      ExpectNear(origin, view.GetEye(), 1e-3f, "origin is the eye");
    }
  }
}

// The projection uses the view's own client size, not the viewport of whichever view the
// device drew last.
TEST_F(R3DWindowTest, ProjectionUsesTheViewsOwnViewport) {
  // View 0 draws first; after view 3 is maximised and drawn, the device's last viewport is the
  // whole area, so a projection read from the device would move view 0's target off its own
  // centre.
  View(0).Render();
  theInterface.SetActiveView(3);
  theInterface.Maximise(true);
  View(3).Render();
  const ui::Rect client = View(0).GetClientRect();
  const Vector3 s = View(0).ProjectToScreen(View(0).GetTarget());
  EXPECT_NEAR(s.x, client.Width() / 2.0f, 0.5f);
  EXPECT_NEAR(s.y, client.Height() / 2.0f, 0.5f);
}

TEST_F(R3DWindowTest, QuadrantsAreTwoPixelsApartAtAnySize) {
  struct Case {
    ui::Rect area;
    ui::Rect quadrants[4];
  };
  // In the first area, 600 wide from x 0 and 499 high from y 36, the left column ends at 299 and
  // the right begins at 301, and the rows end at 284 and begin at 286. The second case starts at
  // (5, 40) and is 2 larger each way.
  const Case cases[] = {
      {{0, 36, 600, 535}, {{0, 36, 299, 284}, {301, 36, 600, 284}, {0, 286, 299, 535}, {301, 286, 600, 535}}},
      {{5, 40, 607, 541}, {{5, 40, 305, 289}, {307, 40, 607, 289}, {5, 291, 305, 541}, {307, 291, 607, 541}}},
  };
  for (const Case& c : cases) {
    // Each case tears the interface down and initialises it with its own area; the layout, each
    // view's rect and the saved rect must all agree.
    theInterface.Release();
    theInterface.Init(&client, c.area);
    for (int i = 0; i < Interface::kViews; ++i) {
      EXPECT_EQ(theInterface.GetQuadrant(i), c.quadrants[i]) << i;
      EXPECT_EQ(View(i).GetRectInParent(), c.quadrants[i]) << i;
      EXPECT_EQ(theInterface.GetSavedViewRect(i), c.quadrants[i]) << i;
    }
  }
}

TEST_F(R3DWindowTest, AResizeOutsideTheLimitsSpringsBackAndAnAcceptedOneMovesTheNeighbours) {
  const ui::Rect saved = theInterface.GetSavedViewRect(0);
  const int width = kArea.Width();
  // A view 0 only 99 wide is refused, and so is a right edge that leaves its neighbour only 99
  // wide; both spring back to the saved rect.
  for (int right : {99, width - 99}) {
    View(0).MoveWindow(ui::Rect(0, 36, right, 284));
    EXPECT_EQ(View(0).GetRectInParent(), saved) << right;
  }
  // An accepted resize is saved, and the other three views fill the rest of the area around its
  // corner at (200, 300), with no 2-pixel gap.
  View(0).MoveWindow(ui::Rect(0, 36, 200, 300));
  const ui::Rect r{0, 36, 200, 300};
  EXPECT_EQ(theInterface.GetSavedViewRect(0), r);
  EXPECT_EQ(View(1).GetRectInParent(), (ui::Rect{200, 36, 600, 300}));
  EXPECT_EQ(View(2).GetRectInParent(), (ui::Rect{0, 300, 200, 535}));
  EXPECT_EQ(View(3).GetRectInParent(), (ui::Rect{200, 300, 600, 535}));
}

TEST_F(R3DWindowTest, MaximiseFillsTheAreaWithTheActiveViewAndRestorePutsItBack) {
  theInterface.SetActiveView(1);
  const ui::Rect saved = theInterface.GetSavedViewRect(1);
  // Maximising a second time changes nothing, and restoring twice likewise returns the saved rect,
  // so neither call toggles.
  for (int twice = 0; twice < 2; ++twice) {
    theInterface.Maximise(true);
    EXPECT_EQ(View(1).GetRectInParent(), kArea);
    EXPECT_FALSE(View(0).IsWindowVisible());
    EXPECT_TRUE(View(1).IsWindowVisible());
  }
  for (int twice = 0; twice < 2; ++twice) {
    theInterface.Maximise(false);
    EXPECT_EQ(View(1).GetRectInParent(), saved);
    for (int i = 0; i < Interface::kViews; ++i) EXPECT_TRUE(View(i).IsWindowVisible()) << i;
  }
}

TEST_F(R3DWindowTest, AMoveOverAnInactiveViewIsHandledByTheActiveOne) {
  theInterface.SetActiveView(0);
  View(0).SetViewByKey('l');
  // The present count is read first, to show that view 1 drew no frame for a move it did not
  // handle.
  const uint64_t presents = View(1).PresentCount();
  // A Ctrl and left-button move over view 1, which is not active: view 1 stays Front, while active
  // view 0 turns from Left into Perspective.
  View(1).OnMouseMove(ui::MK_CONTROL | ui::MK_LBUTTON, {10, 10});
  EXPECT_EQ(View(1).GetViewType(), R3DWindow::Front);
  EXPECT_EQ(View(1).PresentCount(), presents);
  EXPECT_EQ(View(0).GetViewType(), R3DWindow::Perspective);  // the active view took the drag
}

TEST_F(R3DWindowTest, ABspToggleWritesTheSharedSkipFlag) {
  theInterface.ToggleBspView();
  // The Interface toggle turns every view's BSP state on and sets the shared skip flag.
  EXPECT_TRUE(theVTManager.skipFill);
  for (int i = 0; i < Interface::kViews; ++i) EXPECT_TRUE(View(i).IsBspView());
  // One view toggled off writes its own state to the shared flag, although the other three stay
  // on.
  View(2).ToggleBspView();
  EXPECT_FALSE(theVTManager.skipFill);
  theInterface.ToggleBspView();  // each view writes the flag: the last one's state stays
  EXPECT_FALSE(View(0).IsBspView());
  EXPECT_TRUE(View(2).IsBspView());
  EXPECT_FALSE(theVTManager.skipFill);
  // View 2 toggled back off writes off again; the flag follows whichever view toggled last.
  View(2).ToggleBspView();
  EXPECT_FALSE(theVTManager.skipFill);
}

// A press on the gizmo starts a drag; any left release ends it, also after the gizmo was
// hidden, and so does a move without the left button: plain moves never drag.
TEST_F(R3DWindowTest, AGizmoDragEndsAtAnyReleaseOrAMoveWithoutTheButton) {
  RecordingTool* tool = InstallTool();
  theInterface.SetActiveView(3);
  R3DWindow& view = View(3);
  view.Render();
  view.SetFocusPoint(Vector3(0, 0, 0), true);
  // Points 0 and 1 are the gizmo's origin and the end of its x axis, so their midpoint lies on the
  // x segment.
  const ui::Point a = view.GetGizmo().GetPoint(0), b = view.GetGizmo().GetPoint(1);
  const ui::Point onX{(a.x + b.x) / 2, (a.y + b.y) / 2};
  ASSERT_NE(view.GetGizmo().HitSegment(onX.x, onX.y), -1);
  view.OnLButtonDown(ui::MK_LBUTTON, onX);
  ASSERT_TRUE(view.GetGizmo().IsDragging());
  theInterface.ClearSelection();  // Escape: the gizmo is hidden mid-drag
  view.OnLButtonUp(0, onX);
  EXPECT_FALSE(view.GetGizmo().IsDragging());
  // The focus point is set again to show the gizmo for the second press.
  view.SetFocusPoint(Vector3(0, 0, 0), true);
  view.OnLButtonDown(ui::MK_LBUTTON, onX);
  // This move has no left button, so it must end the drag; the recording tool must see no
  // application from either drag.
  view.OnMouseMove(0, {onX.x + 20, onX.y});
  EXPECT_FALSE(view.GetGizmo().IsDragging());
  EXPECT_TRUE(tool->applied.empty());
}

// Hovering a plane handle shows the translucent quad of its plane in every view, whichever
// way round its corners come on the screen and whatever cull mode the scene's drawing left:
// at least half of the quad's area is in its colour over the grey background.
TEST_F(R3DWindowTest, AHoveredPlaneHandleShowsItsQuadInEveryView) {
  // Each plane handle's segment and its partner; the point indices at each segment's ends.
  const struct {
    int segment, partner;
  } handles[] = {{3, 4}, {5, 6}, {7, 8}};
  // E.g. segment 3 runs from point 4 to point 8 and its partner, segment 4, from 6 to 8, so the
  // two share corner 8.
  const int from[] = {0, 0, 0, 4, 6, 4, 5, 5, 6}, to[] = {1, 2, 3, 8, 8, 7, 7, 9, 9};
  // Setting the focus point shows the gizmo in all four views.
  theInterface.SetFocusPoint(Vector3(0, 0, 0), true);
  int seen = 0;
  for (int i = 0; i < Interface::kViews; ++i) {
    theInterface.SetActiveView(i);
    const UAxisMove& gizmo = View(i).GetGizmo();
    for (const auto& h : handles) {
      const ui::Point a = gizmo.GetPoint(from[h.segment]), b = gizmo.GetPoint(to[h.segment]);
      View(i).OnMouseMove(0, {(a.x + b.x) / 2 + 5, (a.y + b.y) / 2 + 5});  // the handler looks 5 up and left
      // A handle that the view does not report as hovered is skipped, and the count at the end
      // bounds how many may be skipped.
      if (!gizmo.IsPlaneHover()) continue;
      // The quad round its outline: the origin, the partner's start, the corner, the segment's start.
      const ui::Point q[4] = {gizmo.GetPoint(0), gizmo.GetPoint(from[h.partner]), gizmo.GetPoint(to[h.partner]),
                              gizmo.GetPoint(from[h.segment])};
      double twice = 0;
      // Shoelace formula: the summed cross products of consecutive corners give twice the signed
      // area, and the sign only reflects the winding, hence fabs; e.g. a 10 by 20 rectangle sums
      // to 400, an area of 200.
      for (int k = 0; k < 4; ++k) twice += double(q[k].x) * q[(k + 1) % 4].y - double(q[(k + 1) % 4].x) * q[k].y;
      const double area = std::fabs(twice) / 2;
      if (area < 100) continue;  // a plane seen edge-on
      uint32_t width = 0, height = 0;
      int quad = 0;
      for (uint32_t pixel : View(i).GetPresentedImage(width, height)) {
        const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        // A pixel counts as quad colour when red and green are both above 0xC8 and blue lies
        // between 0x70 and 0x90.
        quad += r > 0xC8 && g > 0xC8 && blue > 0x70 && blue < 0x90;
      }
      EXPECT_GE(quad, area / 2) << "view " << i << ", handle " << h.segment;
      ++seen;
    }
  }
  // At least six of the twelve view and handle pairs must have been measured.
  EXPECT_GE(seen, 6);
}

TEST_F(R3DWindowTest, AViewWithoutAFrameOrClientAreaGivesNoPickRayAndNoClick) {
  R3DWindow loose;
  // An empty rect gives a view with no client area: it has no pick ray, and a click selects
  // nothing even with a brush filling the space from -100 to 100 all round.
  ASSERT_TRUE(loose.Create(&client, theInterface.GetDevice(), nullptr, ui::Rect(0, 0, 0, 0)));
  loose.SetRenderEnabled(true);
  loose.Render();
  Vector3 origin, direction;
  EXPECT_FALSE(loose.GetPickRay(0, 0, &origin, &direction));
  AddBrush(Vector3(-100, -100, -100), Vector3(100, 100, 100));
  loose.OnLButtonDown(ui::MK_LBUTTON, {0, 0});
  EXPECT_TRUE(theInterface.GetSelection().empty());
  // A 50 by 50 view that was never enabled or rendered has no pick ray either.
  R3DWindow unframed;
  ASSERT_TRUE(unframed.Create(&client, theInterface.GetDevice(), nullptr, ui::Rect(0, 0, 50, 50)));
  EXPECT_FALSE(unframed.GetPickRay(10, 10, &origin, &direction));
}

// A plain move picks the object under the mouse; once the object is destroyed the view no
// longer names it.
TEST_F(R3DWindowTest, TheHoveredObjectIsForgottenWhenItIsDestroyed) {
  CSGObject* block = AddBrush(Vector3(-5, 40, 80), Vector3(5, 60, 95));
  theInterface.SetActiveView(1);
  R3DWindow& front = View(1);
  front.Render();
  const Vector3 s = front.ProjectToScreen(block->GetPosition());
  // A move with no button over the block's projected centre picks it as hovered.
  front.OnMouseMove(0, {int(s.x), int(s.y)});
  ASSERT_EQ(front.GetHovered(), block);
  // Resetting the octree destroys the scene's objects; the view must then report no hovered
  // object.
  theOctTree.Reset();
  EXPECT_EQ(front.GetHovered(), nullptr);
}

// The overlay pass is not part of the frame; drawn on its own it shows the active frame, the
// title and a translucent label box.
TEST_F(R3DWindowTest, OverlaysDrawTheActiveFrameTheTitleAndTheLabelBox) {
  theInterface.SetActiveView(3);
  R3DWindow& view = View(3);
  view.Render();
  gfx::Device* device = theInterface.GetDevice();
  // A swap chain of the view's own lets the overlays be drawn outside Render; it is released after
  // Present.
  gfx::SwapChain* chain = testing_support::CreateViewSwapChain(device, &view);
  ASSERT_NE(chain, nullptr);
  // The grey clear is the known background against which the frame, the green label and the dark
  // title are measured.
  device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFFC0C0C0, 1.0f, 0);
  ASSERT_TRUE(gfx::Succeeded(device->BeginScene()));
  view.DrawOverlays();
  // 0x9500FF00 is green with alpha 0x95, so the grey shows through the label.
  view.DrawLabelBox(Vector3(100, 100, 0), 20, 50, 0x9500FF00);
  device->EndScene();
  chain->Present(nullptr, nullptr, nullptr, nullptr);
  chain->Release();
  uint32_t width = 0, height = 0;
  const std::vector<uint32_t> pixels = view.GetPresentedImage(width, height);
  ASSERT_FALSE(pixels.empty());
  SaveView(3, "overlays.png");
  // Reads the image row by row, with the alpha byte masked off.
  const auto at = [&](int x, int y) { return pixels[size_t(y) * width + x] & 0xFFFFFF; };
  EXPECT_EQ(at(1, height / 2), 0xE4E400u);  // the active view's frame
  const uint32_t label = at(120, 110);
  EXPECT_GT((label >> 8) & 0xFF, ((label >> 16) & 0xFF) + 60);  // green over grey
  int dark = 0;
  // The title's area at the top left: its dark text has blue below 0x90, against the grey's 0xC0.
  for (int y = 5; y < 15; ++y)
    for (int x = 5; x < 60; ++x) dark += (at(x, y) & 0xFF) < 0x90;
  EXPECT_GT(dark, 5);  // the title
}

// A view larger than the shared depth buffer cannot draw: it says so once, not every frame.
TEST(R3DWindowMessages, EachFailureIsShownOncePerView) {
  ui::Application::EnsureQt();
  testing_support::MessageBoxRecorder boxes;
  // The display mode is 64 by 64 only while the display-sized device is created, then set back, so
  // the 200 by 150 view below is larger than the device's buffers.
  gfx::Direct3D::SetDisplayMode(64, 64);
  gfx::Direct3D* d3d = gfx::Direct3D::Create(gfx::SDK_VERSION);
  gfx::Device* device = testing_support::CreateDisplaySizedDevice(d3d, nullptr);
  gfx::Direct3D::SetDisplayMode(1024, 768);
  if (!device) GTEST_SKIP() << "no device";
  ui::Wnd parent;
  ASSERT_TRUE(parent.Create("parent", ui::WS_OVERLAPPED, ui::Rect(0, 0, 400, 300), nullptr, 0));
  {
    R3DWindow view;
    ASSERT_TRUE(view.Create(&parent, device, d3d, ui::Rect(0, 0, 200, 150)));
    view.SetRenderEnabled(true);
    // Earlier messages are cleared, so the expectation covers only the three frames: one message,
    // not three.
    boxes.clear();
    for (int frame = 0; frame < 3; ++frame) view.Render();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"swap chained failed to load up"});
  }
  // The view's scope has ended, so it is gone before the device and Direct3D are released.
  device->Release();
  d3d->Release();
}

TEST_F(R3DWindowTest, FourViewsOfASmallSceneWithTheGizmo) {
  CSGObject* floor = AddBrush(Vector3(-40, -12, -40), Vector3(40, -10, 40));
  CSGObject* block = AddBrush(Vector3(-5, -10, -5), Vector3(5, 10, 5));
  AddBrush(Vector3(15, -10, 10), Vector3(25, 0, 20));
  ASSERT_NE(floor, nullptr);
  theInterface.SelectObject(block, false);
  // Views 0 to 3 get Left, Front, Top and Perspective, matching `names`.
  for (int i = 0; i < Interface::kViews; ++i) View(i).SetViewByKey("lftp"[i]);
  theInterface.SetFocusPoint(block->GetPosition(), true);
  theInterface.RenderAll();
  const char* names[] = {"left", "front", "top", "perspective"};
  for (int i = 0; i < Interface::kViews; ++i) {
    uint32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = View(i).GetPresentedImage(width, height);
    ASSERT_FALSE(pixels.empty()) << names[i];
    EXPECT_TRUE(SaveView(i, std::string("view-") + names[i] + ".png"));
    // The gizmo's x line leaves its origin in red.
    const ui::Point o = View(i).GetGizmo().GetPoint(0), x = View(i).GetGizmo().GetPoint(1);
    int red = 0;
    // Samples from 20% to 90% of the way along the x line, skipping any that fall off the image;
    // red means red above 200 and green below 60.
    for (int step = 2; step < 10; ++step) {
      const int px = o.x + (x.x - o.x) * step / 10, py = o.y + (x.y - o.y) * step / 10;
      if (px < 0 || py < 0 || px >= int(width) || py >= int(height)) continue;
      const uint32_t c = pixels[size_t(py) * width + px];
      if (((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60) ++red;
    }
    // A view that looks straight down the x axis draws the line as a single point, so red is
    // required only where the ends differ.
    if (o.x != x.x || o.y != x.y) EXPECT_GT(red, 0) << names[i];
  }
}

}  // namespace
