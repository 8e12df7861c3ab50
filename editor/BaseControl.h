#pragma once
#include <list>

#include "geometry/Vector3.h"

class BaseObject;

// The base of the editing tools: the members of the group the tool works on, and the first of
// them shown on the status line. The controller hands every new selection to SetObjects, asks
// a tool to place on every selecting click and applies a point to it from the gizmo and the
// coordinate fields.
class BaseControl {
 public:
  BaseControl() = default;
  BaseControl(const BaseControl&) = delete;
  BaseControl& operator=(const BaseControl&) = delete;

  virtual Vector3 GetPivot();
  // The base moves nothing: it shows the first object's information.
  virtual void Apply(Vector3 value);
  // The base places nothing (false).
  virtual bool PlaceAt(float x, float y, float z);
  // Takes the selection (one object per selected group); two or more groups are first forced
  // into one group. The tool then controls every member of the first entry's top group.
  virtual void SetObjects(std::list<BaseObject*> list);
  virtual ~BaseControl();

  // A destroyed object leaves the list, so the tool never reaches it.
  void ForgetObject(BaseObject* object);
  const std::list<BaseObject*>& GetObjects() const { return objects; }
  bool IsActive() const { return active; }

 protected:
  // The object's name, kind, pose and box on the status line.
  static void ShowObjectInfo(BaseObject* object);

  bool active = true;
  std::list<BaseObject*> objects;
};
