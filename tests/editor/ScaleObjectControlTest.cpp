/*
 * Checks the scale tool against a table of cases. Each case builds brushes with given start
 * scales, groups them when there are several, selects the first and chooses the tool, then checks
 * the scale shown in the status line. It applies each entry in turn and compares every member's
 * final scale.
 */
#include "editor/ScaleObjectControl.h"

#include "editor/Interface.h"
#include "editor/XYZControl.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "tests/editor/ToolFixture.h"

namespace {

constexpr int kScaleTool = 11;

class ScaleObjectControlTest : public ToolFixture {};

// The scale grows by the difference between the entry and the scale the tool last set: a sum,
// not a product. A group starts from (1, 1, 1).
TEST_F(ScaleObjectControlTest, TheScaleGrowsByTheDifference) {
  struct Case {
    const char* what;
    std::vector<Vector3> startScales;  // one per member
    std::vector<Vector3> entries;
    std::vector<Vector3> endScales;
    Vector3 shownAtStart;
  };
  // In the two-entry group case, the first entry (2, 1, 1) adds (1, 0, 0) to the shown (1, 1, 1),
  // so each member reaches (2, 1, 1). The second entry (3, 1, 1) adds only its difference from (2,
  // 1, 1), so both end at (3, 1, 1).
  const Case cases[] = {
      {"one object, 1 to 3 on x", {{1, 1, 1}}, {{3, 1, 1}}, {{3, 1, 1}}, {1, 1, 1}},
      {"one object already at 2", {{2, 2, 2}}, {{3, 2, 2.5f}}, {{3, 2, 2.5f}}, {2, 2, 2}},
      {"group entry (2, 2, 2) adds 1", {{2, 2, 2}, {1, 1, 1}}, {{2, 2, 2}}, {{3, 3, 3}, {2, 2, 2}}, {1, 1, 1}},
      {"group, two entries", {{1, 1, 1}, {1, 1, 1}}, {{2, 1, 1}, {3, 1, 1}}, {{3, 1, 1}, {3, 1, 1}}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BaseObject*> members;
    for (size_t i = 0; i < c.startScales.size(); ++i) {
      // Members stand 20 units apart along x, so their 2-unit boxes never overlap.
      const float x = 20.0f * static_cast<float>(i);
      CSGObject* brush = AddBrush({x - 1, -1, -1}, {x + 1, 1, 1});
      brush->SetScale(c.startScales[i], false);
      members.push_back(brush);
    }
    // A single object stays loose, so the tool shows that object's own scale at start.
    if (members.size() > 1) theGroupManager.CreateGroup(std::list<BaseObject*>(members.begin(), members.end()));
    SelectThenChoose({members.front()}, kScaleTool);
    EXPECT_EQ(Status(), "Scale Tool Selected");
    const Vector3 shown = theStatusLine.GetFieldValues();
    EXPECT_EQ(shown.x, c.shownAtStart.x);
    EXPECT_EQ(shown.z, c.shownAtStart.z);
    for (const Vector3& entry : c.entries) theInterface.ApplyTool(entry, true, true);
    EXPECT_EQ(Status(), "Scaling Da Object");
    for (size_t i = 0; i < members.size(); ++i) {
      const Vector3 s = members[i]->GetScale();
      EXPECT_FLOAT_EQ(s.x, c.endScales[i].x) << i;
      EXPECT_FLOAT_EQ(s.y, c.endScales[i].y) << i;
      EXPECT_FLOAT_EQ(s.z, c.endScales[i].z) << i;
    }
    // Tearing down and setting up again gives the next case an empty scene.
    TearDown();
    SetUp();
  }
}

}  // namespace
