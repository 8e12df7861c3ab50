#pragma once
#include <vector>

#include "scene/GroupNode.h"

// The group table's entries and counters held apart from the live table: a copy kept for
// undo, or a table read from a scene file before it replaces the live one.
struct GroupTable {
  std::vector<GroupNode> nodes;
  int used = 0;
  int capacity = 0;
  int freeHead = 0;
  int visitStamp = 0;
  int markStamp = 0;
};
