#pragma once
#include <list>

class BaseObject;

// The group table, the undo manager and the draw queue as the scene objects see them. Both live beside the
// objects in the scene model; they install themselves here when they are constructed. With
// none installed the calls are harmless: objects get no group entry, every object is its own
// top-level entry, and nothing is recorded for undo.
class SceneHooks {
 public:
  virtual ~SceneHooks() = default;

  // Group table: a new entry for an object (-1: none).
  virtual int AddObject(BaseObject* object) { return -1; }
  // Returns the entry to the table (ignored for an invalid entry).
  virtual void FreeNode(int entry) {}
  // The destructor's release of an object's entry: the table frees it only when it still
  // names that object (clones share their original's entry).
  virtual void ReleaseEntry(int entry, BaseObject* object) { FreeNode(entry); }
  // Stores the object of a valid entry.
  virtual void SetNodeObject(int entry, BaseObject* object) {}
  // out = the members of the top-level group holding *entry; *entry becomes its top entry.
  virtual void GetGroupMembers(std::list<BaseObject*>& out, int* entry) {}
  // set: the entry's name = buffer; otherwise the name is copied into buffer (100 bytes).
  virtual void GroupName(int entry, char* buffer, bool set) {}

  // Draw queue: hands an object to a bucket of the frame's queue.
  virtual void AddToBucket(int bucket, BaseObject* object) {}

  // Undo: records the current state of the objects before they change.
  virtual void SaveState(std::list<BaseObject*> objects, bool placeholders) {}

  // The installed hooks (never null); Install(nullptr) goes back to the harmless ones.
  static SceneHooks& Get();
  static void Install(SceneHooks* hooks);
};
