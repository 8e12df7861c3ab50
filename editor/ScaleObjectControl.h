#pragma once
#include "editor/TransformControl.h"

// The scale tool, applied from the coordinate fields: every controlled object's scale grows by
// the difference between the value and the scale the tool last set (a sum, not a product); a
// group starts from (1, 1, 1).
class ScaleObjectControl : public TransformControl {
 public:
  ScaleObjectControl();

  // One object: its scale; a group: the scale the tool last set.
  Vector3 GetPivot() override;
  void SetObjects(std::list<BaseObject*> list) override;

 protected:
  void Change(BaseObject* object, Vector3 value) override;
  Vector3 UnchangedValue() override { return currentScale; }
  void Committed(Vector3 value) override { currentScale = value; }

 private:
  Vector3 currentScale{0, 0, 0};
};
