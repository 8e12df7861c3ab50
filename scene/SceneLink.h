#pragma once
#include "scene/SceneHooks.h"

// Connects the scene objects to the group table, the undo ring and the draw queue.
class SceneLink : public SceneHooks {
 public:
  int AddObject(BaseObject* object) override;
  void FreeNode(int entry) override;
  void ReleaseEntry(int entry, BaseObject* object) override;
  void SetNodeObject(int entry, BaseObject* object) override;
  void GetGroupMembers(std::list<BaseObject*>& out, int* entry) override;
  void GroupName(int entry, char* buffer, bool set) override;
  void AddToBucket(int bucket, BaseObject* object) override;
  void SaveState(std::list<BaseObject*> objects, bool placeholders) override;

  // Installs the one link (it lives until the program ends, so objects destroyed at exit
  // still reach it).
  static void Install();
};
