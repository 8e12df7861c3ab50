/*
 * Tests the scale, rotate and move tools as the interface drives them. Each case builds brushes or
 * models through the fixture, often groups them, selects one member and chooses a tool, then
 * applies a value. It then checks the status text, every member's pose, octree membership and the
 * count of recorded undo states. A refused change must leave every group member bit-identical and
 * still in the octree, record no undo state, and leave the status fields showing the pivot they
 * showed before. A custom object kind whose box jumps on one placement covers the case where
 * re-insertion fails after earlier members were committed.
 */
#include "editor/TransformControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/Interface.h"
#include "editor/XYZControl.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "scene/UndoManager.h"
#include "tests/editor/ToolFixture.h"

namespace {

// Palette button ids handed to the interface's tool selection; undo is chosen like any other tool.
constexpr int kScaleTool = 11, kRotateTool = 12, kMoveTool = 13, kUndo = 19;
// Non-finite typed values must be refused with the same "out of the OctTree" message as values
// that leave the tree.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

class TransformControlTest : public ToolFixture {};

// A refused change leaves every member exactly as it was: no inverse change is applied.
TEST_F(TransformControlTest, ARefusedChangeLeavesEveryMemberBitIdentical) {
  struct Case {
    const char* what;
    int tool;
    Vector3 value;
    const char* message;
  };
  // Each row applies one value through the first member. The rows reach a far, non-finite or
  // oversized result, so the tool must refuse the change for the whole group.
  const Case cases[] = {
      {"move far", kMoveTool, {1e30f, 0, 0}, "Cannot Move Object out of the OctTree"},
      {"move far back", kMoveTool, {-1e30f, 3, 0}, "Cannot Move Object out of the OctTree"},
      {"move to NaN", kMoveTool, {kNaN, 0, 0}, "Cannot Move Object out of the OctTree"},
      {"move to infinity", kMoveTool, {0, kInf, 0}, "Cannot Move Object out of the OctTree"},
      {"last member just out", kMoveTool, {5, 0, 70}, "Cannot Move Object out of the OctTree"},
      {"scale huge", kScaleTool, {1e30f, 1, 1}, "Cannot Scale Object out of the OctTree"},
      {"scale NaN", kScaleTool, {1, kNaN, 1}, "Cannot Scale Object out of the OctTree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSGObject* a = AddBrush({4, -1, -1}, {6, 1, 1});        // centred on x = 5
    CSGObject* b = AddBrush({4, -1, 20}, {6, 1, 22});
    CSGObject* last = AddBrush({4, -1, 60}, {6, 1, 62});
    // Grouping makes the tool act on all three brushes, so a refusal must restore members the
    // selection did not name.
    theGroupManager.CreateGroup({a, b, last});
    const std::vector<BaseObject*> members = {a, b, last};
    std::vector<PoseBits> before;
    // Each member's pose is kept before the change, and the check after it needs exact equality,
    // not closeness.
    for (BaseObject* m : members) before.emplace_back(m);
    const int states = RecordedStates();

    SelectThenChoose({a}, c.tool);
    // The pivot shown before the change; after a refusal the status fields must still show it.
    const Vector3 shown = theInterface.GetCurrentTool()->GetPivot();
    theInterface.ApplyTool(c.value, true, true);

    EXPECT_EQ(Status(), c.message);
    for (size_t i = 0; i < members.size(); ++i) {
      EXPECT_TRUE(PoseBits(members[i]) == before[i]) << "member " << i;
      EXPECT_NE(theOctTree.FindNode(members[i]), nullptr) << "member " << i;
    }
    // A refused change adds no undo state.
    EXPECT_EQ(RecordedStates(), states);
    const Vector3 fields = theStatusLine.GetFieldValues();
    EXPECT_EQ(fields.x, shown.x);
    EXPECT_EQ(fields.z, shown.z);
    // The fixture is rebuilt between rows, so no row sees another row's scene, groups or undo
    // history.
    TearDown();
    SetUp();
  }
}

// The brush spans 4..6 on x, so its centre is 5. Two refusals leave it exactly there, and a valid
// move to 7 still works afterwards, so a refusal does not block the tool.
TEST_F(TransformControlTest, AnObjectAtFiveRefusedAt1e30StaysAtExactlyFive) {
  CSGObject* brush = AddBrush({4, -1, -1}, {6, 1, 1});
  SelectThenChoose({brush}, kMoveTool);
  theInterface.ApplyTool({1e30f, 0, 0}, true, true);
  EXPECT_EQ(brush->GetPosition().x, 5.0f);
  theInterface.ApplyTool({kNaN, 0, 0}, true, true);
  EXPECT_EQ(brush->GetPosition().x, 5.0f);
  theInterface.ApplyTool({7, 0, 0}, true, true);
  EXPECT_EQ(brush->GetPosition().x, 7.0f);
  EXPECT_EQ(Status(), "Moving Da Object");
}

// A kind whose box does not follow its pose the same way twice: the second relative move
// throws its box out of the cube, so the fit test passes and the re-insertion fails.
class RestlessObject : public BaseObject {
 public:
  // The box is built before registering, so the object has a box from the start.
  RestlessObject() {
    Place();
    RegisterWithGroupManager();
  }
  void SetPosition(Vector3 v, bool relative) override {
    BaseObject::SetPosition(v, relative);
    // Only the second relative move sets the flag. Place then builds the box 500 units further
    // along x, e.g. a centre at x 3 gives a box of 502..504.
    if (relative && ++relativeMoves == 2) restless = true;
    Place();
  }

 private:
  // Rebuilds the box as a 2-unit cube around the position, or around the shifted point when the
  // flag is set.
  void Place() {
    const Vector3 c = restless ? position + Vector3(500, 0, 0) : position;
    box.Reset();
    box.AddPoint(c.x - 1, c.y - 1, c.z - 1);
    box.AddPoint(c.x + 1, c.y + 1, c.z + 1);
    box.Compute();
    // The flag is cleared after one use, so a later placement, such as the restore, fits the true
    // position again.
    restless = false;
  }
  int relativeMoves = 0;
  bool restless = false;
};

TEST_F(TransformControlTest, AnObjectTheTreeRefusesAtReinsertionGoesBackWithTheOnesCommittedBeforeIt) {
  CSGObject* brush = AddBrush({-11, -1, -1}, {-9, 1, 1});
  auto* restless = new RestlessObject;
  ASSERT_TRUE(theOctTree.AddObject(restless));
  theGroupManager.CreateGroup({brush, restless});
  // The brush must be handled first, so it has already been committed when the restless member's
  // re-insertion fails, and the test checks that both go back.
  ASSERT_EQ(Members(brush).front(), brush);
  const PoseBits brushBefore(brush), restlessBefore(restless);

  SelectThenChoose({brush}, kMoveTool);
  theInterface.ApplyTool({3, 0, 0}, false, true);

  EXPECT_EQ(Status(), "General Failure to move object");
  EXPECT_TRUE(PoseBits(brush) == brushBefore);
  EXPECT_TRUE(PoseBits(restless) == restlessBefore);
  EXPECT_NE(theOctTree.FindNode(brush), nullptr);
  EXPECT_NE(theOctTree.FindNode(restless), nullptr);
  EXPECT_TRUE(restless->IsInOctTree());
}

// 25 steps of (0.5, 0, 0.25) move the group by 12.5 on x and 6.25 on z. The brush goes from x 0 to
// 12.5, and the other member moves with it.
TEST_F(TransformControlTest, ADragOfManyStepsIsOneUndoLevelAndOneUndoTakesItBack) {
  CSGObject* brush = AddBrush({-1, -1, -1}, {1, 1, 1});
  CSGObject* other = AddBrush({9, -1, -1}, {11, 1, 1});
  theGroupManager.CreateGroup({brush, other});
  SelectThenChoose({brush}, kMoveTool);
  const int states = RecordedStates();
  for (int step = 0; step < 25; ++step) theInterface.ApplyTool({0.5f, 0, 0.25f}, false, false);
  theInterface.ApplyTool({1e6f, 0, 0}, false, false);  // a refused step records nothing
  // The whole drag records one undo state, taken before its first step.
  EXPECT_EQ(RecordedStates(), states + 1);
  EXPECT_FLOAT_EQ(brush->GetPosition().x, 12.5f);
  EXPECT_FLOAT_EQ(other->GetPosition().z, 6.25f);

  // A second drag without a new selection shares the snapshot.
  for (int step = 0; step < 4; ++step) theInterface.ApplyTool({0, 1, 0}, false, false);
  EXPECT_EQ(RecordedStates(), states + 1);

  // One undo must return both brushes to centres 0 and 10 with y 0, undoing both drags at once.
  theInterface.SelectTool(kUndo);
  // The brushes are found again by type, and their x values are sorted so the check does not
  // depend on scene order.
  const std::vector<BaseObject*> brushes = SceneObjects("CSGObject");
  ASSERT_EQ(brushes.size(), 2u);
  std::vector<float> xs;
  for (BaseObject* b : brushes) xs.push_back(b->GetPosition().x);
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{0, 10}));
  for (BaseObject* b : brushes) EXPECT_EQ(b->GetPosition().y, 0.0f);
}

// Model objects are loaded onto the device.
class TransformModelsTest : public TransformControlTest {
 protected:
  void SetUp() override {
    TransformControlTest::SetUp();
    ASSERT_TRUE(StartViews());
  }
};

// The physics proxy can be scaled on its own; a refused change leaves that scale as it was.
TEST_F(TransformModelsTest, ARefusedChangeKeepsTheProxysOwnPose) {
  // The proxy gets its own scale and rotation, different from the model's, so a refusal that
  // restored only the model's pose would show here.
  ModelObject* model = AddModel({0, 0, 0});
  model->GetPhysics().SetScale({2, 3, 4}, false);
  model->GetPhysics().SetRotation(0.5f, 0, 0);
  const PoseBits before(model);
  SelectThenChoose({model}, kScaleTool);
  theInterface.ApplyTool({1e30f, 1, 1}, true, true);
  EXPECT_EQ(Status(), "Cannot Scale Object out of the OctTree");
  EXPECT_TRUE(PoseBits(model) == before);
  const Vector3 proxyScale = model->GetPhysics().GetScale();
  EXPECT_EQ(proxyScale.x, 2.0f);
  EXPECT_EQ(proxyScale.y, 3.0f);
  EXPECT_EQ(proxyScale.z, 4.0f);
  EXPECT_EQ(model->GetPhysics().GetRotation().x, 0.5f);
}

}  // namespace
