/*
 * Sets up the scale tool's objects and its per-object change, which adds to each scale the step
 * from the value the tool last committed.
 */
#include "editor/ScaleObjectControl.h"

#include "scene/BaseObject.h"

ScaleObjectControl::ScaleObjectControl()
    : TransformControl({"Scale Tool Selected", "Cannot Scale Object out of the OctTree", "General Failure to sacle object",
                        "Scaling Da Object"}) {}

Vector3 ScaleObjectControl::GetPivot() { return OwnOrGroupValue(&BaseObject::GetScale, currentScale); }

void ScaleObjectControl::SetObjects(std::list<BaseObject*> list) {
  BaseControl::SetObjects(list);
  currentScale = GetPivot();
  if (list.empty()) return;
  // A group has no scale of its own, so its fields start from 1, 1, 1.
  if (objects.size() > 1) currentScale = Vector3(1, 1, 1);
  ShowInFields(GetPivot());
}

void ScaleObjectControl::Change(BaseObject* object, Vector3 value) { object->SetScale(value - currentScale, true); }
