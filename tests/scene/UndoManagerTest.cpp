#include "scene/UndoManager.h"

#include <gtest/gtest.h>

#include "scene/Box.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/LightObject.h"
#include "scene/OctTree.h"
#include "scene/UndoGroupInfo.h"
#include "tests/scene/SceneFixture.h"

namespace {

class UndoManagerTest : public SceneFixture {
 protected:
  // The object of the scene standing for the group that once held `object` (undo swaps
  // copies in and out, so the pointer changes).
  static BaseObject* SceneObjectAt(const Vector3& position) {
    theOctTree.BeginIteration();
    BaseObject* object;
    while (theOctTree.GetNextObject(&object))
      if (object->GetPosition().IsEqual(position)) return object;
    return nullptr;
  }
  static const UndoLevel& CurrentLevel() { return theUndoManager.Level(theUndoManager.Current()); }
  // Undo and Redo with the invariants checked after the step.
  void Undo() {
    theUndoManager.Undo();
    ExpectSound("undo");
  }
  void Redo() {
    theUndoManager.Redo();
    ExpectSound("redo");
  }
  // Two separate brushes moved in turn, one level each.
  static void AlternateMoves(int moves) {
    CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
    CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
    for (int i = 0; i < moves; ++i) MoveGroup(i % 2 ? b : a, Vector3(0, 0.5f, 0));
  }
};

TEST_F(UndoManagerTest, FreshManagerHasNothingToUndoOrRedo) {
  Undo();
  Redo();
  EXPECT_EQ(theUndoManager.Current(), 0);
  EXPECT_EQ(theUndoManager.Newest(), 0);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(UndoManagerTest, OneMoveUndoneAndRedone) {
  CSGObject* brush = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  const Vector3 start = brush->GetPosition();
  MoveGroup(brush, Vector3(5, 0, 0));
  EXPECT_EQ(theUndoManager.Current(), 1);
  EXPECT_EQ(CurrentLevel().count, 1);
  Undo();
  EXPECT_EQ(CurrentLevel().count, 0);
  BaseObject* back = SceneObjectAt(start);
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back, brush);
  EXPECT_FALSE(InScene(brush));
  Undo();
  EXPECT_EQ(theUndoManager.Current(), 0);
  EXPECT_TRUE(InScene(back));
  Redo();
  EXPECT_EQ(theUndoManager.Current(), 1);
  EXPECT_TRUE(InScene(brush));
  EXPECT_TRUE(brush->GetPosition().IsEqual(start + Vector3(5, 0, 0)));
}

TEST_F(UndoManagerTest, ThirtyOneMovesOfOneGroupKeepTheNewestTwentyOne) {
  CSGObject* brush = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  const Vector3 start = brush->GetPosition();
  for (int i = 0; i < 31; ++i) MoveGroup(brush, Vector3(1, 0, 0));
  EXPECT_EQ(theUndoManager.Current(), 1);
  EXPECT_EQ(CurrentLevel().count, 21);
  for (int i = 0; i < 25; ++i) Undo();
  // The first ten recorded states are gone: the earliest reachable is after ten moves.
  EXPECT_NE(SceneObjectAt(start + Vector3(10, 0, 0)), nullptr);
  EXPECT_EQ(theUndoManager.Current(), 0);
}

TEST_F(UndoManagerTest, AlternatingGroupsFillTheRingAndTheOldestBecomesTheFloor) {
  AlternateMoves(31);
  EXPECT_EQ(theUndoManager.Newest(), 1);
  EXPECT_EQ(theUndoManager.Oldest(), 2);
  int undone = 0;
  while (theUndoManager.Current() != theUndoManager.Oldest()) {
    Undo();
    ++undone;
  }
  // 29 levels of one state each, then the step onto the floor.
  EXPECT_EQ(undone, 30);
  ExpectSound();
}

TEST_F(UndoManagerTest, UndoStepsBackAcrossTheRingEnd) {
  AlternateMoves(34);
  ASSERT_EQ(theUndoManager.Newest(), 4);
  ASSERT_EQ(theUndoManager.Oldest(), 5);
  for (int i = 0; i < 5; ++i) Undo();
  EXPECT_EQ(theUndoManager.Current(), 0);
  EXPECT_EQ(CurrentLevel().count, 0);
  Undo();
  EXPECT_EQ(theUndoManager.Current(), 29);
}

TEST_F(UndoManagerTest, RecordingFarBelowTheTopDropsTheLevelsAboveAcrossTheRingEnd) {
  AlternateMoves(33);
  ASSERT_EQ(theUndoManager.Newest(), 3);
  ASSERT_EQ(theUndoManager.Oldest(), 4);
  for (int i = 0; i < 9; ++i) Undo();
  ASSERT_EQ(theUndoManager.Current(), 25);
  ASSERT_EQ(CurrentLevel().count, 0);
  MoveGroup(AddBrush(Vector3(30, 0, 0), Vector3(32, 2, 2)), Vector3(1, 0, 0));
  ExpectSound("record");
  // The fully undone level 25 is reused; 26 .. 29 and 0 .. 3 are gone.
  EXPECT_EQ(theUndoManager.Current(), 25);
  EXPECT_EQ(theUndoManager.Newest(), 25);
  EXPECT_EQ(theUndoManager.Oldest(), 4);
  EXPECT_EQ(CurrentLevel().count, 1);
  for (int level : {26, 27, 28, 29, 0, 1, 2, 3}) {
    EXPECT_TRUE(theUndoManager.Level(level).live.empty()) << level;
    EXPECT_TRUE(theUndoManager.Level(level).snapshots[0].empty()) << level;
  }
  Redo();
  EXPECT_EQ(theUndoManager.Current(), 25);
  EXPECT_EQ(CurrentLevel().count, 1);
}

TEST_F(UndoManagerTest, RecordingBelowTheTopDropsTheRedoStates) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  for (int i = 0; i < 6; ++i) MoveGroup(i % 2 ? b : a, Vector3(0, 0.5f, 0));
  Undo();
  Undo();
  Undo();
  MoveGroup(SceneObjectAt(b->GetPosition()) ? b : a, Vector3(1, 0, 0));
  EXPECT_EQ(theUndoManager.Newest(), theUndoManager.Current());
  const int current = theUndoManager.Current();
  Redo();
  EXPECT_EQ(theUndoManager.Current(), current);
  ExpectSound();
}

TEST_F(UndoManagerTest, UndoneCreationKeepsTheBrushAliveAndRedoPutsItBack) {
  CSGObject* brush = PlaceBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  ExpectSound("place");
  Undo();
  EXPECT_FALSE(InScene(brush));
  EXPECT_EQ(SceneCount(), 0);
  Redo();
  EXPECT_TRUE(InScene(brush));
}

// An object named by a level (as created, moved or in a state) must outlive its delete; one
// the ring never saw may be destroyed, and clearing the ring forgets every name.
TEST_F(UndoManagerTest, NamesTellsWhichObjectsTheRingStillReaches) {
  CSGObject* placed = PlaceBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* moved = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  CSGObject* untouched = AddBrush(Vector3(20, 0, 0), Vector3(22, 2, 2));
  MoveGroup(moved, Vector3(1, 0, 0));
  EXPECT_TRUE(theUndoManager.Names(placed));
  EXPECT_TRUE(theUndoManager.Names(moved));
  EXPECT_FALSE(theUndoManager.Names(untouched));
  Undo();  // the moved brush's earlier state is now in the scene, the brush itself in a state
  EXPECT_TRUE(theUndoManager.Names(moved));
  theUndoManager.Clear();
  EXPECT_FALSE(theUndoManager.Names(placed));
}

// Undoing a creation puts back the table from before it (the brush's entry free); redoing it
// the table from after it (the entry in use and naming the brush).
TEST_F(UndoManagerTest, CreateAndDeleteLevelsKeepTheTableInStepWithTheScene) {
  CSGObject* keep = AddBrush(Vector3(20, 0, 0), Vector3(22, 2, 2));
  CSGObject* brush = PlaceBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  const int entry = brush->GetGroupEntry();
  theGroupManager.CreateGroup({keep, brush});
  Undo();  // the grouping
  Undo();  // the creation
  EXPECT_FALSE(theGroupManager.Node(entry)->inUse);
  Redo();
  EXPECT_TRUE(theGroupManager.Node(entry)->inUse);
  EXPECT_EQ(theGroupManager.Node(entry)->object, brush);
  Redo();
  EXPECT_EQ(Members(keep).size(), 2u);
  DeleteGroup(keep);
  ExpectSound("delete");
  EXPECT_EQ(SceneCount(), 0);
  Undo();
  EXPECT_EQ(Members(keep), (std::list<BaseObject*>{keep, brush}));
  Redo();
  EXPECT_EQ(SceneCount(), 0);
}

// Recording again at a level that has been undone must not touch that level's own live list.
TEST_F(UndoManagerTest, SubstitutionSkipsTheCurrentLevel) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  const Vector3 start = a->GetPosition();
  MoveGroup(a, Vector3(1, 0, 0));
  MoveGroup(b, Vector3(1, 0, 0));
  Undo();
  Undo();
  BaseObject* now = SceneObjectAt(start);
  ASSERT_NE(now, nullptr);
  MoveGroup(now, Vector3(0, 3, 0));
  ExpectSound("record at an undone level");
  EXPECT_EQ(CurrentLevel().live.front(), now);
  Undo();
  EXPECT_NE(SceneObjectAt(start), nullptr);
}

TEST_F(UndoManagerTest, GroupWithAMemberThatCannotBeCopiedRecordsTheOthers) {
  CSGObject* brush = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  auto* box = new Box;
  box->Set(0, 0, 0, 1, 1, 1, Vector3(30, 0, 0), 0);
  box->RegisterWithGroupManager();
  ASSERT_TRUE(theOctTree.AddObject(box));
  theGroupManager.CreateGroup({brush, box});
  MoveGroup(brush, Vector3(1, 0, 0));
  EXPECT_EQ(CurrentLevel().live, std::list<BaseObject*>{brush});
  for (const BaseObject* copy : CurrentLevel().snapshots[0]) EXPECT_NE(copy, nullptr);
  Undo();
  Redo();
  EXPECT_TRUE(InScene(box));
}

// A light is not undoable; the brush of its group is, whichever of the two the group lists
// first.
TEST_F(UndoManagerTest, GroupOfALightAndABrushRecordsTheBrushInEitherOrder) {
  for (const bool lightFirst : {true, false}) {
    SCOPED_TRACE(lightFirst ? "light first" : "brush first");
    CSGObject* brush = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
    auto* light = new LightObject;
    light->LoadModel();
    light->SetPosition(Vector3(20, 0, 0), false);
    light->RegisterWithGroupManager();
    ASSERT_TRUE(theOctTree.AddObject(light));
    theGroupManager.CreateGroup(lightFirst ? std::list<BaseObject*>{light, brush}
                                           : std::list<BaseObject*>{brush, light});
    ASSERT_EQ(Members(brush).front(), lightFirst ? static_cast<BaseObject*>(light) : brush);
    const Vector3 start = brush->GetPosition();
    MoveGroup(brush, Vector3(5, 0, 0));
    EXPECT_EQ(CurrentLevel().live, std::list<BaseObject*>{brush});
    Undo();
    EXPECT_NE(SceneObjectAt(start), nullptr);
    EXPECT_FALSE(InScene(brush));
    EXPECT_TRUE(InScene(light));
    Redo();
    EXPECT_TRUE(InScene(brush));
    EXPECT_TRUE(brush->GetPosition().IsEqual(start + Vector3(5, 0, 0)));
    theUndoManager.Clear();
  }
}

TEST_F(UndoManagerTest, EditsShareALevelOnlyForTheSameObjects) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  theGroupManager.CreateGroup({a, b});
  MoveGroup(a, Vector3(1, 0, 0));
  const int level = theUndoManager.Current();
  // One member of the same group alone (a texture edit of one brush, say).
  theUndoManager.SaveState({a}, false);
  EXPECT_NE(theUndoManager.Current(), level);
  Undo();
  Undo();
  ExpectSound();
}

TEST_F(UndoManagerTest, CompactionNeverLeavesAnOlderLevelNamingADeletedState) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  MoveGroup(a, Vector3(0.5f, 0, 0));
  MoveGroup(b, Vector3(0.5f, 0, 0));
  // The first of these puts its copy of A into the first level's live list.
  for (int i = 0; i < 31; ++i) MoveGroup(a, Vector3(0.5f, 0, 0));
  ExpectSound("after compaction");
  EXPECT_EQ(theUndoManager.Oldest(), 1);
  while (theUndoManager.Current() != theUndoManager.Oldest()) Undo();
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(UndoManagerTest, FailedSwapPutsBackThePairsAlreadySwapped) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  theGroupManager.CreateGroup({a, b});
  MoveGroup(a, Vector3(1, 0, 0));
  // B leaves the octree behind the manager's back: the second pair cannot be swapped.
  theOctTree.RemoveObject(b);
  theUndoManager.Undo();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Really bad Error in add objectswapped out on undo"});
  EXPECT_TRUE(InScene(a));
  EXPECT_EQ(CurrentLevel().count, 1);
  EXPECT_EQ(CurrentLevel().live, (std::list<BaseObject*>{a, b}));
  theOctTree.AddObject(b);
  ExpectSound("after the failed swap");
  Undo();
  EXPECT_FALSE(InScene(a));
  EXPECT_EQ(SceneCount(), 2);
}

TEST_F(UndoManagerTest, ClearDeletesWhatTheRingOwns) {
  CSGObject* a = PlaceBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  MoveGroup(a, Vector3(1, 0, 0));
  DeleteGroup(a);
  theUndoManager.Clear();
  EXPECT_EQ(theUndoManager.Newest(), 0);
  EXPECT_EQ(theGroupManager.Used(), 0);
  ExpectSound();
}

}  // namespace
