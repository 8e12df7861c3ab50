#pragma once
#include <vector>

#include "editor/BaseControl.h"
#include "editor/ObjectPose.h"
#include "scene/BaseObject.h"

// The common way of the move, rotate and scale tools: a change is first tried on every
// controlled object against the octree's root cube, then either refused as a whole (every
// object put back exactly) or committed object by object through the octree, with one undo
// snapshot per gesture. A tool says what its change is and what it shows.
class TransformControl : public BaseControl {
 public:
  // The status texts of a tool: chosen, refused by the cube, refused at re-insertion, done.
  struct Texts {
    const char* selected;
    const char* refused;
    const char* failed;
    const char* done;
  };

  void Apply(Vector3 value) override;

 protected:
  explicit TransformControl(const Texts& texts);

  // Applies the change for value to one object.
  virtual void Change(BaseObject* object, Vector3 value) = 0;
  // The value the coordinate fields show after a refusal: the state that stayed.
  virtual Vector3 UnchangedValue() = 0;
  // Takes note of a committed value.
  virtual void Committed(Vector3 value) = 0;
  // Apply without objects.
  virtual void ApplyToNothing() {}

  // One object: its own value (read by `own`); a group: `groupValue`; no objects: zero.
  Vector3 OwnOrGroupValue(Vector3 (BaseObject::*own)(), const Vector3& groupValue);
  // Shows the value in the coordinate fields.
  static void ShowInFields(const Vector3& value);

 private:
  // Changes the objects in order until one leaves the cube; true when all fit. poses holds the
  // state before the change of every object tried.
  bool Trial(Vector3 value, std::vector<ObjectPose>& poses);
  static void RestoreAll(const std::vector<ObjectPose>& poses);
  // Moves each object through the octree; an object the tree refuses is put back where it was,
  // with the objects committed before it, so that none is left outside the tree.
  bool Commit(Vector3 value, const std::vector<ObjectPose>& poses);
  static void Reinsert(const ObjectPose& pose);

  Texts texts;
};
