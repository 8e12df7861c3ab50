/*
 * The move tool keeps the centre of the controlled group as its pivot and turns an applied point
 * into each object's offset from that pivot. Setting the objects refreshes the pivot, the
 * coordinate fields and the gizmo. The destructor, an empty list and an apply to nothing each hide
 * the gizmo.
 */
#include "editor/MoveObjectControl.h"

#include "editor/Interface.h"
#include "scene/BaseObject.h"
#include "scene/GroupManager.h"

MoveObjectControl::MoveObjectControl()
    : TransformControl({"Moving Tool Selected", "Cannot Move Object out of the OctTree", "General Failure to move object",
                        "Moving Da Object"}) {}

MoveObjectControl::~MoveObjectControl() { theInterface.SetFocusPoint(Vector3(0, 0, 0), false); }

Vector3 MoveObjectControl::GetPivot() {
  Vector3 centre(0, 0, 0);
  // With no objects the pivot stays at the origin; otherwise the front object's group entry names
  // the group whose centre is taken.
  if (!objects.empty()) theGroupManager.GetGroupCentre(&centre, objects.front()->GetGroupEntry());
  return centre;
}

void MoveObjectControl::SetObjects(std::list<BaseObject*> list) {
  BaseControl::SetObjects(list);
  pivot = GetPivot();
  if (list.empty()) {
    theInterface.SetFocusPoint(Vector3(0, 0, 0), false);
    return;
  }
  ShowInFields(pivot);
  theInterface.SetFocusPoint(pivot, true);
}

// Example: pivot (2, 0, 0) and applied point (5, 0, 0) give SetPosition((3, 0, 0), true).
void MoveObjectControl::Change(BaseObject* object, Vector3 value) { object->SetPosition(value - pivot, true); }

void MoveObjectControl::ApplyToNothing() { theInterface.SetFocusPoint(Vector3(0, 0, 0), false); }
