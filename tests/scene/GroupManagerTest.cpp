/*
 * GroupManager keeps a pool of entries, one per registered object plus one per group, linked by
 * parent and child and chained by a free list. These tests register loose objects and octree
 * brushes, build and undo nested groups, free entries as objects die, save and reload the pool's
 * section byte for byte, refuse sections that form no table, and restore tables from undo
 * snapshots. SceneFixture supplies the shared manager and octree, AddBrush, Members and
 * ExpectSound.
 */
#include "scene/GroupManager.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/CSGObject.h"
#include "scene/OctTree.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "scene/UndoGroupInfo.h"
#include "scene/UndoManager.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/AssertionRecorder.h"

namespace {

class GroupManagerTest : public SceneFixture {
 protected:
  // An object with an entry, outside the octree.
  static BaseObject* Loose() {
    // Registering takes the next free entry and deleting the object hands it back, which is what
    // the Used counts below measure.
    auto* object = new BaseObject;
    object->RegisterWithGroupManager();
    return object;
  }
  // Objects a, b and c, with a and b grouped.
  void GroupOfTwoAndOne() {
    // Three object entries plus one for the group of a and b make four in use.
    a = Loose();
    b = Loose();
    c = Loose();
    theGroupManager.CreateGroup({a, b});
  }
  BaseObject* a = nullptr;
  BaseObject* b = nullptr;
  BaseObject* c = nullptr;
};

// Entries are handed out in registration order; taking entries 0 to 8 leaves the capacity at 10,
// and taking entry 9, the last free one, grows it to 20.
TEST_F(GroupManagerTest, PoolStartsWithTenAndGrowsBehindItsLastFreeEntry) {
  std::vector<BaseObject*> objects;
  for (int i = 0; i < 11; ++i) {
    objects.push_back(Loose());
    EXPECT_EQ(objects.back()->GetGroupEntry(), i);
    EXPECT_EQ(theGroupManager.Capacity(), i < 9 ? 10 : 20) << i;
  }
  EXPECT_EQ(theGroupManager.Used(), 11);
  for (BaseObject* object : objects) delete object;
  EXPECT_EQ(theGroupManager.Used(), 0);
  ExpectSound();
}

TEST_F(GroupManagerTest, GroupNamesComeFromTheCounterAfterTheAllocation) {
  BaseObject* a = Loose();
  BaseObject* b = Loose();
  GroupManager::groupCounter = 3;
  theGroupManager.CreateGroup({a, b});
  int top = a->GetGroupEntry();
  std::list<BaseObject*> members;
  theGroupManager.GetGroupMembers(members, &top);
  char name[100];
  theGroupManager.GroupName(top, name, false);
  EXPECT_STREQ(name, "Group4");
  EXPECT_EQ(GroupManager::groupCounter, 5);
  EXPECT_EQ(members, (std::list<BaseObject*>{a, b}));
  delete a;
  delete b;
}

TEST_F(GroupManagerTest, NestedGroupsUngroupOneLevelAtATime) {
  GroupOfTwoAndOne();
  BaseObject* o = c;
  // Grouping c with a puts c's entry beside the whole group of a and b, not beside a alone, so the
  // members of c are all three.
  theGroupManager.CreateGroup({o, a});
  EXPECT_EQ(Members(o), (std::list<BaseObject*>{o, a, b}));
  // The new group's children are O's entry and the group of A and B, in list order.
  const std::list<BaseObject*> parts = theGroupManager.Ungroup(b);
  EXPECT_EQ(parts, (std::list<BaseObject*>{o, a}));
  EXPECT_EQ(Members(o), std::list<BaseObject*>{o});
  EXPECT_EQ(Members(b), (std::list<BaseObject*>{a, b}));
  for (BaseObject* object : {a, b, o}) delete object;
  EXPECT_EQ(theGroupManager.Used(), 0);
}

TEST_F(GroupManagerTest, LastMemberLeavingFreesItsGroupsUpward) {
  GroupOfTwoAndOne();
  // Three objects and two groups take five entries; deleting c and a frees only their own, and
  // deleting b, the last member, frees b and both groups above it.
  theGroupManager.CreateGroup({a, c});
  EXPECT_EQ(theGroupManager.Used(), 5);
  delete c;
  delete a;
  EXPECT_EQ(theGroupManager.Used(), 3);
  delete b;
  EXPECT_EQ(theGroupManager.Used(), 0);
  ExpectSound();
}

TEST_F(GroupManagerTest, EntryOfAnObjectInTheOctreeIsNotFreed) {
  CSGObject* brush = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  // The entry stays in use because the brush it names is still held by the octree.
  theGroupManager.FreeNode(brush->GetGroupEntry());
  EXPECT_TRUE(theGroupManager.Node(brush->GetGroupEntry())->inUse);
  ExpectSound();
}

TEST_F(GroupManagerTest, EntryIsReleasedOnlyByTheObjectItNames) {
  CSGObject* brush = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  const int entry = brush->GetGroupEntry();
  BaseObject* copy = nullptr;
  brush->Clone(&copy, false);
  ASSERT_EQ(copy->GetGroupEntry(), entry);
  // Out of the octree the brush is loose, so deleting it frees its entry and leaves none in use.
  theOctTree.RemoveObject(brush);
  // The copy shares the entry but is not the object it names.
  delete copy;
  EXPECT_TRUE(theGroupManager.Node(entry)->inUse);
  EXPECT_EQ(theGroupManager.Node(entry)->object, brush);
  // A second release of a freed entry changes nothing.
  delete brush;
  EXPECT_EQ(theGroupManager.Used(), 0);
  theGroupManager.FreeNode(entry);
  EXPECT_EQ(theGroupManager.Used(), 0);
  ExpectSound();
}

TEST_F(GroupManagerTest, AnObjectDestroyedInTheOctreeLeavesNoPointerBehind) {
  CSGObject* brush = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  const int entry = brush->GetGroupEntry();
  // Reset destroys the brush, and its entry must then name no object.
  theOctTree.Reset();
  EXPECT_EQ(theGroupManager.Node(entry)->object, nullptr);
}

TEST_F(GroupManagerTest, MarkGroupNameNamesEachGroupOnce) {
  GroupOfTwoAndOne();
  // A new pass lets each group be named once more; a and b share one group, so only the first call
  // returns a name, and c, in no group, gets none.
  theGroupManager.NewMarkPass();
  const char* name = theGroupManager.MarkGroupName(a);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name).rfind("Group", 0), 0u);
  EXPECT_EQ(theGroupManager.MarkGroupName(a), nullptr);
  EXPECT_EQ(theGroupManager.MarkGroupName(b), nullptr);
  EXPECT_EQ(theGroupManager.MarkGroupName(c), nullptr);
  for (BaseObject* object : {a, b, c}) delete object;
}

// The members' boxes span (0, 0, -6) to (12, 6, 2), whose middle is (6, 3, -2); entry -1 gives the
// origin.
TEST_F(GroupManagerTest, GroupCentreIsTheMiddleOfTheMembersBoxes) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 4, -6), Vector3(12, 6, -4));
  theGroupManager.CreateGroup({a, b});
  Vector3 centre;
  theGroupManager.GetGroupCentre(&centre, a->GetGroupEntry());
  EXPECT_TRUE(centre.IsEqual(Vector3(6, 3, -2)));
  theGroupManager.GetGroupCentre(&centre, -1);
  EXPECT_TRUE(centre.IsEqual(Vector3(0, 0, 0)));
}

TEST_F(GroupManagerTest, SectionOfAnEmptyPoolOfTenIs276Bytes) {
  // Registering and deleting one object creates the pool of ten, all free now: 26 head bytes plus
  // ten entries of 25 bytes make 276.
  delete Loose();
  RecordWriter out;
  theGroupManager.Save(out);
  EXPECT_EQ(out.Size(), 276u);
}

TEST_F(GroupManagerTest, EntryHandedOutWhenThePoolGrowsIsSavedChainedToTheNewEntries) {
  std::vector<BaseObject*> objects;
  for (int i = 0; i < 10; ++i) objects.push_back(Loose());
  RecordWriter out;
  theGroupManager.Save(out);
  // Head 26 bytes, then 25 bytes per entry with an empty name; nextFree comes first.
  RecordReader entry9(out.Bytes().data() + 26 + 9 * 25, 4);
  // Saved after the pool grew to 20, entry 9, though in use, holds nextFree 10 at offset 26 + 9 ×
  // 25 = 251, and entry 8 holds 9 at 226.
  EXPECT_EQ(entry9.I32(), 10);
  RecordReader entry8(out.Bytes().data() + 26 + 8 * 25, 4);
  EXPECT_EQ(entry8.I32(), 9);
  for (BaseObject* object : objects) delete object;
  ExpectSound();
}

TEST_F(GroupManagerTest, SectionRoundTripKeepsLinksNamesAndFreeList) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(4, 0, 0), Vector3(6, 2, 2));
  theGroupManager.CreateGroup({a, b});
  RecordWriter out;
  theGroupManager.Save(out);
  const std::string saved = out.Bytes();
  theGroupManager.Reset();
  // Reset emptied the table; Load reads the section body past its six-byte head.
  RecordReader in(saved.data() + 6, saved.size() - 6);
  ASSERT_TRUE(theGroupManager.Load(in));
  RecordWriter again;
  theGroupManager.Save(again);
  EXPECT_EQ(again.Bytes(), saved);
  EXPECT_EQ(Members(a), (std::list<BaseObject*>{a, b}));
  ExpectSound();
}

// A section whose integers are patched at a byte offset.
std::string Patched(std::string bytes, size_t offset, int32_t value) {
  // Overwrites four bytes at offset with the value's bytes as they lie in memory.
  std::memcpy(&bytes[offset], &value, 4);
  return bytes;
}

TEST_F(GroupManagerTest, SectionsThatFormNoTableAreRefused) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(4, 0, 0), Vector3(6, 2, 2));
  theGroupManager.CreateGroup({a, b});
  RecordWriter out;
  theGroupManager.Save(out);
  // good starts after the six-byte head: the used count at offset 0, the capacity at 4, and each
  // entry's parent 4 bytes into the entry.
  const std::string good = out.Bytes().substr(6);
  // Entry i starts at 20 + sum of earlier entries; names are empty but the group's.
  const size_t entry0 = 20, entry1 = entry0 + 25;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"capacity beyond the bytes", Patched(good, 4, 5000)},
      {"negative capacity", Patched(good, 4, -1)},
      {"used above capacity", Patched(good, 0, 11)},
      {"parent out of range", Patched(good, entry0 + 4, 10)},
      {"parent loop", Patched(Patched(good, entry0 + 4, 1), entry1 + 4, 0)},
      {"child that names another parent", Patched(good, entry1 + 4, -1)},
      {"truncated", good.substr(0, good.size() - 3)},
      {"trailing bytes", good + "xx"},
  };
  // Each refused load leaves the table that was in place, so a and b stay grouped.
  for (const auto& c : cases) {
    RecordReader in(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(theGroupManager.Load(in)) << c.what;
    EXPECT_EQ(Members(a), (std::list<BaseObject*>{a, b})) << c.what;
  }
  ExpectSound();
}

TEST_F(GroupManagerTest, BrokenFreeListIsRebuiltOnLoad) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  RecordWriter out;
  theGroupManager.Save(out);
  // The free head names itself: a loop.
  std::string bytes = out.Bytes().substr(6);
  // Entry 1, the free head, starts at 20 + 25 = 45, and its first field is nextFree.
  bytes = Patched(bytes, 20 + 25 * 1, 1);
  RecordReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(theGroupManager.Load(in));
  EXPECT_EQ(theGroupManager.Node(a->GetGroupEntry())->object, a);
  ExpectSound();
  BaseObject* b = Loose();
  // Load rebuilt the free list, so the next object does not land on a's entry.
  EXPECT_NE(b->GetGroupEntry(), a->GetGroupEntry());
  delete b;
}

TEST_F(GroupManagerTest, RestoredTableNamesOnlyObjectsOfTheScene) {
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  BaseObject* gone = Loose();
  // The snapshot is taken while gone still holds an entry; once gone is deleted, restoring the
  // snapshot must not bring back a pointer to it.
  UndoGroupInfo* snapshot = UndoGroupInfo::Capture();
  delete gone;
  snapshot->SwapOut();
  EXPECT_EQ(theGroupManager.Node(a->GetGroupEntry())->object, a);
  for (int i = 0; i < theGroupManager.Capacity(); ++i)
    if (i != a->GetGroupEntry()) EXPECT_EQ(theGroupManager.Node(i)->object, nullptr) << i;
  delete snapshot;
  ExpectSound();
}

// A restored table names every object of the scene by an entry of its own before it is checked:
// an object on an entry that is free in the table takes that very entry off the free list, and
// one whose entry is a group in the table gets a fresh entry instead of joining the group.
TEST_F(GroupManagerTest, RestoredTableGivesEveryObjectOfTheSceneAnEntryOfItsOwn) {
  testing_support::AssertionRecorder assertions;
  CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(2, 2, 2));
  CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(12, 2, 2));
  GroupTable ungrouped, grouped;
  // The table before grouping, when the entry c later takes was still free.
  theGroupManager.CopyTo(&ungrouped);
  theGroupManager.CreateGroup({a, b});
  int group = a->GetGroupEntry();
  std::list<BaseObject*> members;
  theGroupManager.GetGroupMembers(members, &group);
  CSGObject* c = AddBrush(Vector3(20, 0, 0), Vector3(22, 2, 2));
  const int entryOfC = c->GetGroupEntry();
  theGroupManager.CopyTo(&grouped);

  theGroupManager.RestoreFrom(ungrouped);
  EXPECT_EQ(c->GetGroupEntry(), entryOfC);  // free in the table: taken again
  ExpectSound("ungrouped");
  CSGObject* d = AddBrush(Vector3(30, 0, 0), Vector3(32, 2, 2));
  ASSERT_EQ(d->GetGroupEntry(), group);  // the group's entry is free now
  theGroupManager.RestoreFrom(grouped);
  // In the grouped table that entry is the group of a and b, so d gets a fresh entry and stays
  // alone.
  EXPECT_NE(d->GetGroupEntry(), group);
  EXPECT_EQ(Members(a).size(), 2u);
  EXPECT_EQ(Members(d).size(), 1u);
  EXPECT_EQ(c->GetGroupEntry(), entryOfC);
  ExpectSound("grouped");
  // No assertion fired during either restore.
  EXPECT_EQ(assertions.failures, std::vector<std::string>{});
}

}  // namespace
