#pragma once
#include "editor/TransformControl.h"

// The rotate tool, applied from the coordinate fields (radians about x, y and z): one object
// takes the value as its own rotation, a group as its group rotation about the group centre.
class RotateObjectControl : public TransformControl {
 public:
  RotateObjectControl();

  // One object: its rotation; a group: the rotation the tool last set.
  Vector3 GetPivot() override;
  void SetObjects(std::list<BaseObject*> list) override;

 protected:
  void Change(BaseObject* object, Vector3 value) override;
  Vector3 UnchangedValue() override { return currentRotation; }
  void Committed(Vector3 value) override { currentRotation = value; }

 private:
  Vector3 currentRotation{0, 0, 0};
};
