/*
 * Snapshots the group manager's table for the undo ring: Capture and Clone copy the live table
 * into the stored one and validate it, and SwapOut copies the stored table back.
 */
#include "scene/UndoGroupInfo.h"

#include <cstring>

#include "scene/GroupManager.h"

UndoGroupInfo::UndoGroupInfo() {
  CopyName(typeName, "UndoGroupInfo");
  // Not indexed, so the undo manager owns it and Swap only swaps it rather than putting it in the
  // octree.
  indexed = false;
}

UndoGroupInfo::~UndoGroupInfo() = default;

UndoGroupInfo* UndoGroupInfo::Capture() {
  auto* snapshot = new UndoGroupInfo;
  theGroupManager.CopyTo(&snapshot->Stored());
  theGroupManager.Validate();
  return snapshot;
}

void UndoGroupInfo::Clone(BaseObject** out, bool keepGroupEntry) {
  if (!*out) {
    *out = Capture();
    return;
  }
  // A target of another type is left untouched.
  if (std::strcmp((*out)->GetTypeName(), "UndoGroupInfo") != 0) return;
  theGroupManager.CopyTo(&static_cast<UndoGroupInfo*>(*out)->Stored());
  theGroupManager.Validate();
}

void UndoGroupInfo::SwapOut() { theGroupManager.RestoreFrom(table); }
