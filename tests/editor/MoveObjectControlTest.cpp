#include "editor/MoveObjectControl.h"

#include "editor/Interface.h"
#include "editor/R3DWindow.h"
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

}  // namespace
