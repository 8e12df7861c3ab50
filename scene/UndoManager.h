#pragma once
#include <list>
#include <unordered_set>

#include "scene/UndoLevel.h"

class BaseObject;

// Multi-level undo and redo of scene edits. Earlier and later states of the edited objects
// are kept as whole copies and swapped in and out of the scene; consecutive edits of the same
// objects share one level of up to 30 states, and the levels form a ring of 30 of which 29
// can be undone.
//
// Ownership: an object in the octree belongs to the octree; an object in a snapshot list
// belongs to that list; placeholders and group-table snapshots (objects that are not indexed)
// belong to the level whose lists hold them. A live list may name, without owning it, an
// indexed object that a snapshot list owns.
class UndoManager {
 public:
  static constexpr int kLevels = 30;
  static constexpr int kStates = UndoLevel::kStates;
  // States a full level drops when it is compacted.
  static constexpr int kDroppedStates = 10;
  // The group id of a level that no later edit shares.
  static constexpr int kOwnLevel = -2;

  UndoManager();
  virtual ~UndoManager();
  UndoManager(const UndoManager&) = delete;
  UndoManager& operator=(const UndoManager&) = delete;

  // Records the current state of the objects (the members of one group, or one group-table
  // snapshot) before they change. Members that cannot be copied are left out.
  void SaveState(std::list<BaseObject*> objects, bool placeholders);
  // The same in a level of its own that no other edit shares.
  void SaveStateInOwnLevel(std::list<BaseObject*> objects);
  void Undo();
  void Redo();
  // Records, as a level of its own, that the objects have just been created or removed.
  // extra is the group table captured before the change; the manager takes it over.
  void RecordCreateDelete(std::list<BaseObject*> objects, BaseObject* extra, bool isDelete);
  void Clear();
  // In the levels older than the current one, the first live list that names original
  // names replacement instead. For an object about to change or go whose earlier state
  // the replacement holds.
  void SubstituteInOlderLevels(BaseObject* original, BaseObject* replacement);

  // Whether a level's live list or one of its states names the object: such an object must not
  // be destroyed while the ring can still swap it.
  bool Names(const BaseObject* object) const;
  // Whether the manager owns this placeholder or group-table snapshot.
  bool Holds(const BaseObject* object) const { return auxiliaries.count(object) != 0; }
  const UndoLevel& Level(int index) const { return levels[index]; }
  int Newest() const { return newest; }
  int Oldest() const { return oldest; }
  int Current() const { return current; }

  static int Next(int index) { return index + 1 == kLevels ? 0 : index + 1; }
  static int Prev(int index) { return index == 0 ? kLevels - 1 : index - 1; }

 private:
  void Record(std::list<BaseObject*> objects, bool placeholders, bool ownLevel);
  bool IsSameLevel(int groupId, const std::list<BaseObject*>& objects) const;
  // Chooses, empties and enters the level that a new record opens.
  void OpenLevel(int groupId, std::list<BaseObject*> live);
  // Keeps the newest 20 states of a full level; older levels that name a dropped state can
  // no longer be undone and are given up.
  void Compact(UndoLevel& level);
  void DropStates(UndoLevel& level, int from);
  void DiscardAboveCurrent();
  void Discard(int index);
  void DeleteOwned(BaseObject* object);
  void TakeOver(BaseObject* object);
  // Exchanges the live list with snapshot k in the scene; a failure leaves everything as it
  // was.
  bool Swap(UndoLevel& level, int k);
  // A recorded object into the scene with an entry of its own; false (and out again) when
  // the octree refuses it.
  static bool Enter(BaseObject* object);

  UndoLevel levels[kLevels];
  int newest = 0;
  int oldest = 0;
  int current = 0;
  std::unordered_set<const BaseObject*> auxiliaries;
};

extern UndoManager theUndoManager;
