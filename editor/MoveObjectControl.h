#pragma once
#include "editor/TransformControl.h"

// The move tool: moves the controlled group so that its centre goes to the applied point, from
// drags of the gizmo, which it shows at the group centre, and from the coordinate fields.
class MoveObjectControl : public TransformControl {
 public:
  MoveObjectControl();
  // Hides the gizmo.
  ~MoveObjectControl() override;

  // The centre of the controlled group's bounds.
  Vector3 GetPivot() override;
  void SetObjects(std::list<BaseObject*> list) override;

 protected:
  void Change(BaseObject* object, Vector3 value) override;
  Vector3 UnchangedValue() override { return GetPivot(); }
  void Committed(Vector3 value) override { pivot = GetPivot(); }
  void ApplyToNothing() override;

 private:
  Vector3 pivot{0, 0, 0};
};
