#include "editor/RotateObjectControl.h"

#include "scene/BaseObject.h"
#include "scene/GroupManager.h"

RotateObjectControl::RotateObjectControl()
    : TransformControl({"Rotate Tool Selected", "Cannot Rotate Object out of the OctTree", "General Failure to rotate object",
                        "Rotating Da Object"}) {}

Vector3 RotateObjectControl::GetPivot() { return OwnOrGroupValue(&BaseObject::GetRotation, currentRotation); }

// A group turns about its centre, starting from no rotation. A turn still pending from an
// earlier gesture is first folded into each member's pose, so that the new pivot moves nothing
// and the next turn adds to what is drawn.
void RotateObjectControl::SetObjects(std::list<BaseObject*> list) {
  BaseControl::SetObjects(list);
  for (BaseObject* member : objects) member->BakeGroupTransform();
  currentRotation = GetPivot();
  if (list.empty()) return;
  if (objects.size() > 1) {
    currentRotation = Vector3(0, 0, 0);
    Vector3 centre;
    theGroupManager.GetGroupCentre(&centre, objects.front()->GetGroupEntry());
    for (BaseObject* member : objects) member->SetPivot(centre);
  }
  ShowInFields(GetPivot());
}

void RotateObjectControl::Change(BaseObject* object, Vector3 value) {
  if (objects.size() == 1)
    object->SetRotation(value.x, value.y, value.z);
  else
    object->SetGroupRotation(value.x, value.y, value.z);
}
