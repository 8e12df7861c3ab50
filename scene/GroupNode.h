#pragma once
#include <cstdint>

class BaseObject;

// One entry of the group table: a leaf that names a scene object or an inner node that names
// a group. Entries link to their parent, next sibling and first child by index.
struct GroupNode {
  static constexpr int kNameSize = 100;

  // The object of a leaf entry; null for group entries and free entries. Not owned.
  BaseObject* object = nullptr;
  // Next entry of the free list (-1 ends it); meaningless while in use.
  int32_t nextFree = -1;
  int32_t parent = -1;
  int32_t nextSibling = -1;
  int32_t firstChild = -1;
  int32_t visitStamp = 0;
  int32_t markStamp = 0;
  // "Group%d" for groups, empty for objects; kept when the entry is freed.
  char name[kNameSize] = {};
  // The entry is allocated. Held in memory only: a loaded table derives it from its free list.
  bool inUse = false;
};
