#pragma once
#include <vector>

#include "scene/BaseObject.h"
#include "scene/GroupNode.h"

// A copy of the group table held in the undo ring. Taking it out of the scene (SwapOut) puts
// its table back; cloning it captures the table as it is at that moment.
class UndoGroupInfo : public BaseObject {
 public:
  struct Table {
    std::vector<GroupNode> nodes;
    int used = 0;
    int capacity = 0;
    int freeHead = 0;
    int visitStamp = 0;
    int markStamp = 0;
  };

  UndoGroupInfo();
  ~UndoGroupInfo() override;

  // A new snapshot of the group table as it is now.
  static UndoGroupInfo* Capture();
  // Captures the table into *out, creating it when null.
  void Clone(BaseObject** out, bool keepGroupEntry) override;
  // Restores the stored table.
  void SwapOut() override;

  const Table& Stored() const { return table; }
  Table& Stored() { return table; }

 private:
  Table table;
};
