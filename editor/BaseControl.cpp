/*
 * Turns a selection into the members of one group for a tool to control, showing the first
 * selected object on the status line; the base Apply only reshows it.
 */
#include "editor/BaseControl.h"

#include "editor/XYZControl.h"
#include "scene/BaseObject.h"
#include "scene/GroupManager.h"

BaseControl::~BaseControl() = default;

Vector3 BaseControl::GetPivot() { return {0, 0, 0}; }

void BaseControl::Apply(Vector3 value) {
  if (!objects.empty() && objects.front()) ShowObjectInfo(objects.front());
}

bool BaseControl::PlaceAt(float x, float y, float z) { return false; }

void BaseControl::SetObjects(std::list<BaseObject*> list) {
  if (list.empty()) {
    objects.clear();
    return;
  }
  // Two or more entries are first made into one group, whose members are then fetched through the
  // first entry's group entry.
  if (list.size() >= 2) {
    theGroupManager.CreateGroup(list);
    theStatusLine.SetStatusText("Forcing objects into group for control");
  }
  BaseObject* first = list.front();
  // A null first entry asks the lookup with -1.
  int entry = first ? first->GetGroupEntry() : -1;
  objects.clear();
  theGroupManager.GetGroupMembers(objects, &entry);
  active = true;
  if (first) ShowObjectInfo(first);
}

void BaseControl::ForgetObject(BaseObject* object) { objects.remove(object); }

void BaseControl::ShowObjectInfo(BaseObject* object) {
  theStatusLine.SetObjectInfo(object->GetName(), object->GetTypeName(), object->GetPosition(),
                              object->GetRotation(), object->GetScale(), object->GetAABB());
}
