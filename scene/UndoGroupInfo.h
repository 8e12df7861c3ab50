#pragma once
#include "scene/BaseObject.h"
#include "scene/GroupTable.h"

// A copy of the group table held in the undo ring. Taking it out of the scene (SwapOut) puts
// its table back; cloning it captures the table as it is at that moment.
class UndoGroupInfo : public BaseObject {
 public:
  using Table = GroupTable;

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
