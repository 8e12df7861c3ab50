#include "editor/MoveObjectControl.h"

#include <cmath>
#include <string>

#include "editor/Interface.h"
#include "editor/R3DWindow.h"
#include "editor/UAxisMove.h"
#include "editor/XYZControl.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "tests/editor/ToolFixture.h"

namespace {

constexpr int kScaleTool = 11, kRotateTool = 12, kMoveTool = 13;

class MoveObjectControlTest : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    ASSERT_TRUE(StartViews());
  }
  static int ViewsShowingTheGizmo() {
    int shown = 0;
    for (int i = 0; i < Interface::kViews; ++i) shown += theInterface.GetView(i)->IsGizmoShown() ? 1 : 0;
    return shown;
  }
};

// The gizmo stands at the group centre while the move tool holds a group; the other tools
// show none.
TEST_F(MoveObjectControlTest, TheGizmoShowsAtTheGroupCentreOnlyWithTheMoveTool) {
  CSGObject* a = AddBrush({-11, -1, -1}, {-9, 1, 1});
  CSGObject* b = AddBrush({29, 3, -1}, {31, 5, 1});
  theGroupManager.CreateGroup({a, b});
  SelectThenChoose({a}, kMoveTool);
  EXPECT_EQ(Status(), "Moving Tool Selected");
  EXPECT_EQ(ViewsShowingTheGizmo(), Interface::kViews);
  const Vector3 fields = theStatusLine.GetFieldValues();
  EXPECT_EQ(fields.x, 10.0f);
  EXPECT_EQ(fields.y, 2.0f);
  EXPECT_TRUE(theStatusLine.IsEnabled());

  theInterface.ApplyTool({20, 2, 0}, true, true);
  EXPECT_EQ(Status(), "Moving Da Object");
  EXPECT_EQ(a->GetPosition().x, 0.0f);
  EXPECT_EQ(b->GetPosition().x, 40.0f);
  EXPECT_EQ(theInterface.GetCurrentTool()->GetPivot().x, 20.0f);

  for (int tool : {kRotateTool, kScaleTool}) {
    theInterface.SelectTool(tool);
    EXPECT_EQ(ViewsShowingTheGizmo(), 0) << tool;
  }
  SelectThenChoose({}, kMoveTool);
  EXPECT_EQ(ViewsShowingTheGizmo(), 0);
  theInterface.ApplyTool({1, 1, 1}, true, true);
  EXPECT_EQ(ViewsShowingTheGizmo(), 0);
}

// A drag of 40 pixels along a handle's picture, as a user makes it in four steps, moves the
// picture of the group centre 40 pixels the same way, in every kind of view: the fixed views,
// the perspective view, and a view turned away from the Top preset. A handle whose picture is
// too short to take hold of (an axis along the line of sight, a plane seen edge-on) is left out.
TEST_F(MoveObjectControlTest, TheGizmoDragsTheObjectsPictureWithTheMouseInEveryView) {
  CSGObject* brush = AddBrush({18, 28, -22}, {22, 32, -18});
  SelectThenChoose({brush}, kMoveTool);
  R3DWindow& view = *theInterface.GetView(3);
  const Vector3 start = theInterface.GetCurrentTool()->GetPivot();
  struct Handle {
    const char* name;
    int segment, pressFrom, pressTo, towards;
  };
  // Axes are pressed halfway along their line, planes halfway along their first segment; the
  // drag runs towards the axis end or the plane's outer corner.
  const Handle handles[] = {
      {"x", 0, 0, 1, 1}, {"y", 1, 0, 2, 2}, {"z", 2, 0, 3, 3},
      {"x-z", 3, 4, 8, 8}, {"x-y", 5, 4, 7, 7}, {"y-z", 7, 5, 9, 9},
  };
  const struct {
    const char* name;
    char key;  // 0: the view's own perspective camera; 'o': turned from Top by a Ctrl+drag
    int atLeast;
  } views[] = {
      {"perspective", 0, 5}, {"left", 'l', 3}, {"right", 'r', 3}, {"front", 'f', 3},
      {"back", 'b', 3},      {"top", 't', 3},  {"turned", 'o', 6},
  };
  constexpr int kPixels = 40, kSteps = 4;
  for (const auto& v : views) {
    if (v.key == 'o') {
      view.SetViewByKey('t');
      view.OnLButtonDown(ui::MK_LBUTTON | ui::MK_CONTROL, {5, 5});
      view.OnMouseMove(ui::MK_LBUTTON | ui::MK_CONTROL, {65, 45});
      view.OnLButtonUp(ui::MK_CONTROL, {65, 45});
      ASSERT_EQ(view.GetViewType(), R3DWindow::Perspective);
    } else if (v.key) {
      view.SetViewByKey(v.key);
    }
    int tested = 0;
    for (const Handle& h : handles) {
      theInterface.ApplyTool(start, true, true);
      view.Render();
      const UAxisMove& gizmo = view.GetGizmo();
      const ui::Point o = gizmo.GetPoint(0), to = gizmo.GetPoint(h.towards);
      const ui::Point a = gizmo.GetPoint(h.pressFrom), b = gizmo.GetPoint(h.pressTo);
      const ui::Point press{(a.x + b.x) / 2, (a.y + b.y) / 2};
      const float length = std::hypot(float(to.x - o.x), float(to.y - o.y));
      if (length < 24 || gizmo.HitSegment(press.x, press.y) != h.segment) continue;
      ++tested;
      const float ux = (to.x - o.x) / length, uy = (to.y - o.y) / length;
      const Vector3 before = view.ProjectToScreen(theInterface.GetCurrentTool()->GetPivot());
      view.OnLButtonDown(ui::MK_LBUTTON, press);
      for (int step = 1; step <= kSteps; ++step) {
        const float along = float(kPixels * step) / kSteps;
        view.OnMouseMove(ui::MK_LBUTTON, {press.x + int(std::lround(ux * along)), press.y + int(std::lround(uy * along))});
      }
      view.OnLButtonUp(0, press);
      const Vector3 after = view.ProjectToScreen(theInterface.GetCurrentTool()->GetPivot());
      const std::string what = std::string(v.name) + " view, " + h.name + " handle";
      EXPECT_NEAR(after.x - before.x, ux * kPixels, 3.0f) << what;
      EXPECT_NEAR(after.y - before.y, uy * kPixels, 3.0f) << what;
    }
    EXPECT_GE(tested, v.atLeast) << v.name;
  }
}

}  // namespace
