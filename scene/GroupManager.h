#pragma once
#include <list>
#include <vector>

#include "geometry/Vector3.h"
#include "scene/GroupNode.h"
#include "scene/GroupTable.h"

class BaseObject;
class RecordReader;
class RecordWriter;
class UndoGroupInfo;

// The grouping of scene objects: a forest whose leaves are objects and whose inner nodes are
// named groups, kept in a pool of entries that grows ten at a time. Every indexed object owns
// one entry from its registration until its destruction; the top-level group of a picked
// object is the unit of selection and of the transform tools. Saved as section 3 of the
// scene file; copied into and out of the undo ring by UndoGroupInfo.
class GroupManager {
 public:
  static constexpr int kPoolStep = 10;
  static constexpr uint16_t kSectionType = 3;

  constexpr GroupManager() = default;
  virtual ~GroupManager();
  GroupManager(const GroupManager&) = delete;
  GroupManager& operator=(const GroupManager&) = delete;

  void InitPool();
  // A cleared entry taken from the free list; the pool grows when only its last free entry
  // is left.
  int AllocNode();
  // Returns an entry to the free list, dissolving a parent group left without members.
  // Nothing for an entry that is invalid or free, or whose object still stands in the octree.
  void FreeNode(int entry);
  // The destructor's release of an object's entry: only when the entry is allocated, a leaf
  // and names that very object (a clone sharing the entry leaves it alone). An object that
  // still stands in the octree keeps the entry allocated but is no longer named by it.
  void ReleaseObjectEntry(int entry, BaseObject* object);
  int AddObject(BaseObject* object);
  // Groups the top-level groups of two or more objects under a new group.
  void CreateGroup(std::list<BaseObject*> objects);
  // Dissolves the object's top-level group by one level; returns one object per former child.
  std::list<BaseObject*> Ungroup(BaseObject* object);
  // out = every object of the top-level group holding *entry; *entry becomes its top entry.
  void GetGroupMembers(std::list<BaseObject*>& out, int* entry);
  void SelectGroup(int entry, bool select);
  void GroupName(int entry, char* buffer, bool set);
  bool IsValidIndex(int entry) const { return entry >= 0 && entry < capacity; }
  void NewMarkPass() { ++markStamp; }
  // The name of the object's top-level group the first time the pass meets it, else null.
  const char* MarkGroupName(BaseObject* object);
  void GetGroupCentre(Vector3* out, int entry);
  void SetNodeObject(int entry, BaseObject* object);
  void BeginUndo();
  void CommitUndo();
  void Save(RecordWriter& out);
  // Reads section 3 after its head. A section whose counts or links do not form a table is
  // refused (false) and the table is left as it was.
  bool Load(RecordReader& in);
  // The reading half of Load: the section into a table of its own; false when it holds no
  // whole table.
  static bool ReadSection(RecordReader& in, GroupTable* table);
  // The other half: the table replaces the live one and names the octree's objects.
  void Install(const GroupTable& table);
  void Validate();

  // Forgets every entry: the next allocation creates a fresh pool.
  void Reset();
  // Copies the table into a copy, and a copy back into the table. Restoring names the objects
  // of the octree again, each by an entry of its own (ClaimEntry), before the table is
  // checked; the copy's object pointers are not used.
  void CopyTo(GroupTable* copy) const;
  void RestoreFrom(const GroupTable& copy);
  // Names every object of the octree by its entry.
  void LinkSceneObjects();
  // Gives the object a fresh ungrouped entry unless its own is allocated, a leaf and names
  // it; true when it had to.
  bool EnsureOwnEntry(BaseObject* object);
  // EnsureOwnEntry for every object of the octree.
  void RepairSceneEntries();
  // Makes the object's own entry name it: an allocated leaf that names no other object is
  // taken as it is, a free entry is taken off the free list, and anything else (a group,
  // another object's entry, no entry) gives way to a fresh entry.
  void ClaimEntry(BaseObject* object);
  // The object has left the scene: its entry stays allocated (for the object that takes its
  // place, or for itself when it comes back) but no longer names it.
  void Unname(BaseObject* object);
  // Frees the allocated entries that name no object and hold no member: after a load these
  // belonged to objects that were not saved with the scene (held for undo when it was saved).
  void FreeUnclaimedEntries();

  // Read access for checks.
  const GroupNode* Node(int entry) const { return IsValidIndex(entry) ? &nodes[entry] : nullptr; }
  int Used() const { return used; }
  int Capacity() const { return capacity; }
  int FreeHead() const { return freeHead; }
  UndoGroupInfo* PendingUndo() const { return pendingUndo; }

  // Counts free-list allocations and groups made; names groups. 0: no pool yet.
  static int groupCounter;

 private:
  void Grow();
  void ClearEntry(int entry);
  // Takes a free entry off the free list, as AllocNode takes its head; false when the list
  // does not hold it or it is the list's last.
  bool TakeFree(int entry);
  // The indexed objects of the octree, in iteration order.
  static std::vector<BaseObject*> SceneObjects();
  void UnlinkFromParent(int entry);
  int TopEntry(int entry) const;
  // Re-derives the in-use flags from the free list, or, when the list is broken, from the
  // links, and rebuilds the list.
  void CheckFreeList();
  bool FreeListIsSound() const;
  void RebuildFreeList();
  void Replace(GroupNode* pool, int newCapacity);

  UndoGroupInfo* pendingUndo = nullptr;
  GroupNode* nodes = nullptr;
  int used = 0;
  int capacity = 0;
  int freeHead = 0;
  int visitStamp = 0;
  int markStamp = 0;
};

extern constinit GroupManager theGroupManager;
