#pragma once
#include <list>

class BaseObject;

// One level of the undo ring: the recorded states of one set of objects, and the objects of
// that set that stand in the scene while the level is the current one.
struct UndoLevel {
  static constexpr int kStates = 30;

  // Entry k holds one object per member, in the order of the live list.
  std::list<BaseObject*> snapshots[kStates];
  std::list<BaseObject*> live;
  // The top-level group entry the level records; -1 for create and delete levels and for
  // levels of a group-table snapshot.
  int groupId = -1;
  // Snapshots 0 .. count - 1 are earlier states; count .. 29 later states.
  int count = 0;
};
