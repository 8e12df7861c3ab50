/*
 * Reads the scene from the octree once, then checks the group table's entries and free list, maps
 * each snapshot object to the rank of its undo level, and uses that map to check the scene against
 * the snapshots and the live lists. Each check appends a line to one shared list instead of
 * stopping, so a single call reports every violation. Ring walks start at Oldest, step with
 * UndoManager::Next and end after Newest, so one level is visited once, and rank counts levels
 * from the oldest.
 */
#include "tests/scene/SceneInvariants.h"

#include <map>
#include <set>

#include "scene/BaseObject.h"
#include "scene/GroupManager.h"
#include "scene/OctTree.h"
#include "scene/UndoManager.h"

namespace {

using Violations = std::vector<std::string>;

std::set<const BaseObject*> SceneObjects() {
  std::set<const BaseObject*> scene;
  theOctTree.BeginIteration();
  BaseObject* object;
  while (theOctTree.GetNextObject(&object)) scene.insert(object);
  return scene;
}

void CheckEntries(const std::set<const BaseObject*>& scene, Violations* out) {
  for (const BaseObject* object : scene) {
    const GroupNode* node = theGroupManager.Node(object->GetGroupEntry());
    // A scene object needs an in-use leaf entry (no first child) that names the object back.
    if (!node || !node->inUse || node->firstChild != -1 || node->object != object)
      out->push_back(std::string("scene object without its own entry: ") + object->GetName());
  }
  for (int i = 0; i < theGroupManager.Capacity(); ++i) {
    const GroupNode* node = theGroupManager.Node(i);
    if (node->object && node->firstChild != -1) out->push_back("entry " + std::to_string(i) + " holds an object and members");
    if (scene.count(node->object) && node->object->GetGroupEntry() != i)
      out->push_back("entry " + std::to_string(i) + " names a scene object whose entry is another");
  }
}

void CheckFreeList(Violations* out) {
  const int capacity = theGroupManager.Capacity();
  std::set<int> seen;
  // The capacity guard keeps the walk off an empty table.
  for (int e = theGroupManager.FreeHead(); e != -1 && capacity > 0; e = theGroupManager.Node(e)->nextFree) {
    // A failed insert means an entry came round again; the walk stops, since a loop would run
    // forever.
    if (!theGroupManager.IsValidIndex(e) || !seen.insert(e).second) {
      out->push_back("free list leaves the pool or loops");
      return;
    }
    if (theGroupManager.Node(e)->inUse) out->push_back("free list holds an entry in use");
  }
  // With capacity 10 and 3 used, the free list must be exactly 7 long.
  if (static_cast<int>(seen.size()) != capacity - theGroupManager.Used())
    out->push_back("free list length " + std::to_string(seen.size()) + " differs from capacity - used " +
                   std::to_string(capacity - theGroupManager.Used()));
  int inUse = 0;
  // The in-use flags are recounted independently of the free list.
  for (int i = 0; i < capacity; ++i) inUse += theGroupManager.Node(i)->inUse ? 1 : 0;
  if (inUse != theGroupManager.Used()) out->push_back("in-use flags disagree with the used count");
}

// Where each snapshot object sits: its level, in ring order counted from the oldest.
std::map<const BaseObject*, int> SnapshotOwners(Violations* out) {
  std::map<const BaseObject*, int> owners;
  int rank = 0;
  for (int i = theUndoManager.Oldest();; i = UndoManager::Next(i), ++rank) {
    const UndoLevel& level = theUndoManager.Level(i);
    for (const auto& snapshot : level.snapshots) {
      // An empty snapshot passes; a filled one must match the live list slot for slot in length.
      if (!snapshot.empty() && snapshot.size() != level.live.size())
        out->push_back("level " + std::to_string(i) + " has a snapshot of another length than its live list");
      for (const BaseObject* object : snapshot)
        if (!owners.emplace(object, rank).second) out->push_back("an object sits in two snapshot places");
    }
    if (i == theUndoManager.Newest()) break;
  }
  return owners;
}

void CheckLiveLists(const std::set<const BaseObject*>& scene, const std::map<const BaseObject*, int>& owners,
                    Violations* out) {
  int rank = 0;
  bool aboveCurrent = false;
  for (int i = theUndoManager.Oldest();; i = UndoManager::Next(i), ++rank) {
    for (const BaseObject* object : theUndoManager.Level(i).live) {
      // Objects standing in the scene or held by the undo manager need no owner.
      if (scene.count(object) || theUndoManager.Holds(object)) continue;
      const auto owner = owners.find(object);
      if (owner == owners.end())
        out->push_back("level " + std::to_string(i) + " names an object that nothing owns");
      else if (!aboveCurrent && owner->second <= rank)
        out->push_back("level " + std::to_string(i) + " names an object owned by an older snapshot");
    }
    // The flag is set after the current level's own check, so the current level still falls under
    // the stricter rule.
    if (i == theUndoManager.Current()) aboveCurrent = true;
    if (i == theUndoManager.Newest()) break;
  }
}

}  // namespace

std::vector<std::string> SceneInvariantViolations() {
  Violations out;
  const std::set<const BaseObject*> scene = SceneObjects();
  CheckEntries(scene, &out);
  CheckFreeList(&out);
  const auto owners = SnapshotOwners(&out);
  // The same object may not stand in the octree and in a snapshot at once.
  for (const BaseObject* object : scene)
    if (owners.count(object)) out.push_back(std::string("object in the scene and in a snapshot: ") + object->GetName());
  CheckLiveLists(scene, owners, &out);
  return out;
}
