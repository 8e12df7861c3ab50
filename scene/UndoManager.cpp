/*
 * Keeps a ring of 30 undo levels, each a live list of objects and up to 30 recorded states of
 * them, and swaps whole copies in and out of the octree and the group table. Record, reached
 * through SaveState or SaveStateInOwnLevel, clones the objects into the next state slot of the
 * current level or of a newly opened one. Undo and Redo move current through the ring and call
 * Swap. RecordCreateDelete builds a one-state level from placeholders and group-table snapshots.
 * Non-indexed objects it creates are tracked in auxiliaries and freed through DeleteOwned.
 */
#include "scene/UndoManager.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "geometry/GlobalOrder.h"
#include "geometry/Services.h"
#include "platform/sys/Assert.h"
#include "platform/sys/MessageBox.h"
#include "scene/BaseObject.h"
#include "scene/DeletedObject.h"
#include "scene/GroupManager.h"
#include "scene/OctTree.h"
#include "scene/SceneLink.h"
#include "scene/UndoGroupInfo.h"

GLOBAL_ORDER(kUndoManagerOrder) UndoManager theUndoManager;

// From here on, scene objects reach the group table, the undo ring and the draw queue through the
// installed link.
UndoManager::UndoManager() { SceneLink::Install(); }

UndoManager::~UndoManager() { Clear(); }

void UndoManager::TakeOver(BaseObject* object) {
  // Only non-indexed objects such as placeholders and group-table snapshots are tracked; indexed
  // copies are freed through the snapshot lists by DropStates.
  if (!object->IsIndexed()) auxiliaries.insert(object);
}

void UndoManager::DeleteOwned(BaseObject* object) {
  auxiliaries.erase(object);
  delete object;
}

void UndoManager::SaveState(std::list<BaseObject*> objects, bool placeholders) {
  Record(std::move(objects), placeholders, false);
}

void UndoManager::SaveStateInOwnLevel(std::list<BaseObject*> objects) { Record(std::move(objects), false, true); }

void UndoManager::Record(std::list<BaseObject*> objects, bool placeholders, bool ownLevel) {
  if (objects.empty()) return;
  BaseObject* first = objects.front();
  int groupId = first->GetGroupEntry();
  if (groupId == -1) {
    // Several objects without a group entry are refused unless they get a level of their own.
    if (!ownLevel && objects.size() != 1) {
      SYS_ASSERT(!"UndoManager list of several objects without a group entry");
      return;
    }
  } else {
    std::list<BaseObject*> members;
    theGroupManager.GetGroupMembers(members, &groupId);
  }
  // Only members that are undoable and can be copied are recorded, and the live list holds
  // the same ones, whatever order the group lists its members in.
  std::list<BaseObject*> kept, copies;
  for (BaseObject* object : objects) {
    if (!object->IsUndoable()) continue;
    BaseObject* copy = nullptr;
    object->Clone(&copy, false);
    if (!copy) continue;
    kept.push_back(object);
    copies.push_back(copy);
  }
  if (kept.empty()) return;
  // kOwnLevel makes IsSameLevel fail, so this record always opens a fresh level.
  if (ownLevel) groupId = kOwnLevel;

  // The same group with an identical live list extends the current level once the redo levels
  // beyond it are discarded; anything else opens a new level.
  if (IsSameLevel(groupId, kept)) {
    DiscardAboveCurrent();
  } else {
    OpenLevel(groupId, kept);
  }
  for (BaseObject* object : kept) TakeOver(object);
  UndoLevel& level = levels[current];
  // A full level is compacted from 30 to 20 states, so the new state goes into slot 20.
  if (level.count >= kStates) Compact(level);
  // Slots from count up hold this level's redo states, which the new state makes unreachable.
  DropStates(level, level.count);
  auto copy = copies.begin();
  for (BaseObject* object : kept) {
    TakeOver(*copy);
    level.snapshots[level.count].push_back(*copy);
    // The copy now holds the object's earlier state, so an older level that lists the object is
    // pointed at the copy before the object changes.
    SubstituteInOlderLevels(object, *copy);
    ++copy;
  }
  ++level.count;
  if (placeholders) {
    for (size_t i = 0; i < kept.size(); ++i) {
      // One DeletedObject per kept object, owned by the level and appended after the kept objects.
      BaseObject* placeholder = new DeletedObject;
      TakeOver(placeholder);
      level.live.push_back(placeholder);
    }
  }
}

bool UndoManager::IsSameLevel(int groupId, const std::list<BaseObject*>& objects) const {
  const UndoLevel& level = levels[current];
  // The oldest slot serves as the empty bottom where Undo stops, so it is never extended; the
  // comparison is element by element and order matters.
  return current != oldest && groupId != kOwnLevel && level.groupId == groupId && level.live == objects;
}

void UndoManager::OpenLevel(int groupId, std::list<BaseObject*> live) {
  UndoLevel& here = levels[current];
  // A fully undone level is reused.
  const bool reuse = here.count == 0 && !here.live.empty() && current != oldest;
  // Example: current 5 with count 0 and a non-empty live list is reused as 5; otherwise the new
  // level is 6, or 0 after 29.
  const int n = reuse ? current : Next(current);
  DiscardAboveCurrent();
  // Leaving the current level for a new one deletes its redo states, which no path can reach any
  // more.
  if (!reuse) DropStates(here, here.count);
  // When the ring is full the new level overwrites the oldest slot, which moves up one, so at most
  // 29 levels stay undoable.
  if (n == oldest) oldest = Next(oldest);
  Discard(n);
  levels[n].live = std::move(live);
  levels[n].groupId = groupId;
  levels[n].count = 0;
  newest = current = n;
}

void UndoManager::DropStates(UndoLevel& level, int from) {
  for (int k = from; k < kStates; ++k) {
    for (BaseObject* object : level.snapshots[k]) DeleteOwned(object);
    level.snapshots[k].clear();
  }
}

void UndoManager::Compact(UndoLevel& level) {
  std::unordered_set<const BaseObject*> dropped;
  // Collects the objects of the 10 oldest states, which are about to be deleted.
  for (int k = 0; k < kDroppedStates; ++k) dropped.insert(level.snapshots[k].begin(), level.snapshots[k].end());
  int last = -1;
  // Finds the newest level below the current one whose live list names a dropped object; that
  // level and every older one are discarded, and it becomes the new empty bottom.
  for (int i = oldest; i != current; i = Next(i))
    for (BaseObject* object : levels[i].live)
      if (dropped.count(object)) last = i;
  if (last >= 0) {
    for (int i = oldest;; i = Next(i)) {
      Discard(i);
      if (i == last) break;
    }
    oldest = last;
  }
  for (int k = 0; k < kDroppedStates; ++k) {
    for (BaseObject* object : level.snapshots[k]) DeleteOwned(object);
    level.snapshots[k].clear();
  }
  // Example: states 10 to 29 move to slots 0 to 19, and the moved-from slots 20 to 29 are cleared.
  std::move(std::begin(level.snapshots) + kDroppedStates, std::end(level.snapshots), std::begin(level.snapshots));
  for (int k = kStates - kDroppedStates; k < kStates; ++k) level.snapshots[k].clear();
  level.count = kStates - kDroppedStates;
}

void UndoManager::DiscardAboveCurrent() {
  // Levels newer than current hold only redo states, and they are emptied newest first.
  while (newest != current) {
    Discard(newest);
    newest = Prev(newest);
  }
}

void UndoManager::Discard(int index) {
  UndoLevel& level = levels[index];
  DropStates(level, 0);
  // Only tracked non-indexed objects are deleted; indexed ones belong to the octree or to a
  // snapshot list.
  for (BaseObject* object : level.live)
    if (auxiliaries.count(object)) DeleteOwned(object);
  level.live.clear();
  level.count = 0;
  level.groupId = -1;
}

bool UndoManager::Names(const BaseObject* object) const {
  const auto holds = [object](const std::list<BaseObject*>& list) {
    return std::find(list.begin(), list.end(), object) != list.end();
  };
  // All 30 slots are scanned; emptied slots hold empty lists and never match.
  for (const UndoLevel& level : levels) {
    if (holds(level.live)) return true;
    for (const std::list<BaseObject*>& snapshot : level.snapshots)
      if (holds(snapshot)) return true;
  }
  return false;
}

void UndoManager::SubstituteInOlderLevels(BaseObject* original, BaseObject* replacement) {
  for (int i = oldest; i != current; i = Next(i)) {
    std::list<BaseObject*>& live = levels[i].live;
    if (std::find(live.begin(), live.end(), original) == live.end()) continue;
    // Only the nearest older level naming the original changes; levels older than it keep the
    // original.
    std::replace(live.begin(), live.end(), original, replacement);
    return;
  }
}

bool UndoManager::Enter(BaseObject* object) {
  // An indexed object takes back its own group entry before it swaps in.
  if (object->IsIndexed()) theGroupManager.ClaimEntry(object);
  object->SwapIn();
  if (theOctTree.AddObject(object)) return true;
  // When the octree refuses it, SwapOut reverses the SwapIn and the object stays out.
  object->SwapOut();
  return false;
}

// The objects of the scene leave first; then the group-table copies that leave put their table
// back, in which every object still in the scene takes its own entry; only then do the recorded
// objects come in, each taking its own entry before it enters the octree. So no state on the
// way leaves an object of the scene without an allocated entry of its own, and no entry names
// an object and children at once. A failure puts everything back as it was.
bool UndoManager::Swap(UndoLevel& level, int k) {
  std::list<BaseObject*>& snapshot = level.snapshots[k];
  if (level.live.size() != snapshot.size()) {
    SYS_ASSERT(!"UndoManager swap of lists of unequal length");
    return false;
  }
  // A copy of the table as it is now, put back if a snapshot cannot enter after group-table
  // snapshots have swapped out.
  GroupTable table;
  theGroupManager.CopyTo(&table);
  std::vector<BaseObject*> left, entered;
  bool tableRestored = false;
  // Undoes in reverse order: removes the entered snapshots newest first, restores the saved table
  // if it was replaced, then re-enters the objects that left.
  const auto putBack = [&](const char* text) {
    sys::MessageBox(text);
    for (auto object = entered.rbegin(); object != entered.rend(); ++object) {
      theOctTree.RemoveObject(*object);
      (*object)->SwapOut();
      theGroupManager.Unname(*object);
    }
    if (tableRestored) theGroupManager.RestoreFrom(table);
    for (BaseObject* object : left) Enter(object);
    return false;
  };
  for (BaseObject* l : level.live) {
    if (!l->IsIndexed()) continue;
    if (!theOctTree.RemoveObject(l)) return putBack("Really bad Error in add objectswapped out on undo");
    l->SwapOut();
    theGroupManager.Unname(l);
    left.push_back(l);
  }
  // Swapping out a group-table snapshot here restores its stored table.
  for (BaseObject* l : level.live)
    if (!l->IsIndexed()) l->SwapOut();
  // From here a failure must also put the saved table back.
  tableRestored = true;
  for (BaseObject* s : snapshot) {
    // Non-indexed snapshots do not go into the octree; SwapIn alone brings them in.
    if (!s->IsIndexed()) {
      s->SwapIn();
      continue;
    }
    if (!Enter(s)) return putBack("Really bad Error in add objectswapped in on undo");
    entered.push_back(s);
  }
  // Afterwards the live list holds what is in the scene and slot k what left it, so the same call
  // in the other direction reverses it.
  std::swap(level.live, snapshot);
  return true;
}

void UndoManager::Undo() {
  if (current == oldest) return;
  int k = levels[current].count - 1;
  // A level with every state undone hands Undo to the previous level; example: current 4 with
  // count 0 moves to 3 and swaps in that level's state count minus 1.
  if (k == -1) {
    current = Prev(current);
    if (current == oldest) return;
    k = levels[current].count - 1;
    if (k < 0) {
      sys::MessageBox("Really bad error on the index in undox exiting");
      return;
    }
  }
  if (!Swap(levels[current], k)) return;
  // Count drops only after a successful swap, so slot k now holds the later state that Redo brings
  // back.
  levels[current].count = k;
  Services::Get().RefreshAfterUndo();
  theGroupManager.Validate();
}

void UndoManager::Redo() {
  if (oldest == newest) return;
  // Steps off the empty bottom slot to the first real level.
  if (current == oldest) current = Next(current);
  for (;;) {
    const UndoLevel& level = levels[current];
    // A level can redo when slot count holds a state; otherwise the search moves toward newest.
    if (level.count < kStates && !level.snapshots[level.count].empty()) break;
    if (current == newest) return;
    current = Next(current);
  }
  UndoLevel& level = levels[current];
  if (!Swap(level, level.count)) return;
  ++level.count;
  Services::Get().RefreshAfterUndo();
}

void UndoManager::RecordCreateDelete(std::list<BaseObject*> objects, BaseObject* extra, bool isDelete) {
  // Without a given table from before the change, the table as it is now is used.
  if (!extra) extra = UndoGroupInfo::Capture();
  OpenLevel(-1, {});
  UndoLevel& level = levels[current];
  // A level of its own with one state: slot 0 holds the side that is not in the scene.
  level.count = 1;
  std::list<BaseObject*> placeholders;
  for (size_t i = 0; i < objects.size(); ++i) placeholders.push_back(new DeletedObject);
  BaseObject* after = UndoGroupInfo::Capture();
  for (BaseObject* object : placeholders) TakeOver(object);
  TakeOver(extra);
  TakeOver(after);
  // Taking a side out of the scene puts back the table of its snapshot: the side that stands
  // in the scene now carries the table from before the change, the other the table after it.
  std::list<BaseObject*>& present = isDelete ? placeholders : objects;
  std::list<BaseObject*>& absent = isDelete ? objects : placeholders;
  present.push_back(extra);
  absent.push_back(after);
  // Example for a delete: live holds the placeholders and the before-table, and state 0 the
  // removed objects and the after-table, so Undo brings the objects and the old table back.
  level.live = present;
  level.snapshots[0] = absent;
}

void UndoManager::Clear() {
  // Deletes every state and owned placeholder in all 30 slots and puts the ring back at slot 0.
  for (int i = 0; i < kLevels; ++i) Discard(i);
  newest = oldest = current = 0;
}
