/*
 * Forwards each scene hook unchanged to the global group manager, the undo manager or the
 * draw-queue manager, one call each. Install creates one heap link on its first call and installs
 * it. The UndoManager constructor calls Install, so the hooks are live from the moment the undo
 * manager exists.
 */
#include "scene/SceneLink.h"

#include <utility>

#include "scene/GroupManager.h"
#include "scene/UndoManager.h"
#include "scene/VTManager.h"

int SceneLink::AddObject(BaseObject* object) { return theGroupManager.AddObject(object); }

void SceneLink::FreeNode(int entry) { theGroupManager.FreeNode(entry); }

void SceneLink::ReleaseEntry(int entry, BaseObject* object) { theGroupManager.ReleaseObjectEntry(entry, object); }

void SceneLink::SetNodeObject(int entry, BaseObject* object) { theGroupManager.SetNodeObject(entry, object); }

void SceneLink::GetGroupMembers(std::list<BaseObject*>& out, int* entry) {
  theGroupManager.GetGroupMembers(out, entry);
}

void SceneLink::GroupName(int entry, char* buffer, bool set) { theGroupManager.GroupName(entry, buffer, set); }

void SceneLink::AddToBucket(int bucket, BaseObject* object) { theVTManager.AddToBucket(bucket, object); }

void SceneLink::SaveState(std::list<BaseObject*> objects, bool placeholders) {
  theUndoManager.SaveState(std::move(objects), placeholders);
}

void SceneLink::Install() {
  // Created once and never deleted, so a repeated Install puts back the same link.
  static SceneLink* const link = new SceneLink;
  SceneHooks::Install(link);
}
