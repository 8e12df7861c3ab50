/*
 * Runs one value through all controlled objects in two passes. A trial changes each object and
 * checks that it still fits the octree, and then every tried object is restored. Only when all of
 * them fit does a commit remove, change and re-add each object. The undo snapshot is taken once
 * per active gesture, before the first commit.
 */
#include "editor/TransformControl.h"

#include "editor/XYZControl.h"
#include "platform/sys/Assert.h"
#include "scene/OctTree.h"
#include "scene/UndoManager.h"

TransformControl::TransformControl(const Texts& texts) : texts(texts) {
  theStatusLine.EnableObjectControls(true);
  theStatusLine.SetStatusText(texts.selected);
}

void TransformControl::Apply(Vector3 value) {
  if (objects.empty()) {
    ApplyToNothing();
    return;
  }
  std::vector<ObjectPose> poses;
  const bool fits = Trial(value, poses);
  // Tried objects are put back even when all fit, so that Commit removes each one from the tree at
  // the pose it was stored under.
  RestoreAll(poses);
  if (!fits) {
    theStatusLine.SetStatusText(texts.refused);
    ShowInFields(UnchangedValue());
    return;
  }
  if (active) {
    theUndoManager.SaveState(objects, false);
    active = false;
  }
  if (!Commit(value, poses)) {
    theStatusLine.SetStatusText(texts.failed);
    return;
  }
  theStatusLine.SetStatusText(texts.done);
  Committed(value);
  BaseControl::Apply(value);
}

Vector3 TransformControl::OwnOrGroupValue(Vector3 (BaseObject::*own)(), const Vector3& groupValue) {
  if (objects.empty()) return Vector3(0, 0, 0);
  return objects.size() == 1 ? (objects.front()->*own)() : groupValue;
}

void TransformControl::ShowInFields(const Vector3& value) { theStatusLine.SetValues(value.x, value.y, value.z); }

bool TransformControl::Trial(Vector3 value, std::vector<ObjectPose>& poses) {
  poses.reserve(objects.size());
  for (BaseObject* object : objects) {
    poses.emplace_back(object);
    Change(object, value);
    if (!theOctTree.FitsInOctTree(object)) return false;
  }
  return true;
}

void TransformControl::RestoreAll(const std::vector<ObjectPose>& poses) {
  for (const ObjectPose& pose : poses) pose.Restore();
}

bool TransformControl::Commit(Vector3 value, const std::vector<ObjectPose>& poses) {
  for (auto it = poses.begin(); it != poses.end(); ++it) {
    BaseObject* object = it->Object();
    SYS_ASSERT(theOctTree.RemoveObject(object));
    Change(object, value);
    if (theOctTree.AddObject(object)) continue;
    // Objects already committed are moved back through the tree. The failing object was never
    // re-added, so it is restored and added directly.
    for (auto done = poses.begin(); done != it; ++done) Reinsert(*done);
    it->Restore();
    SYS_ASSERT(theOctTree.AddObject(object));
    return false;
  }
  return true;
}

void TransformControl::Reinsert(const ObjectPose& pose) {
  SYS_ASSERT(theOctTree.RemoveObject(pose.Object()));
  pose.Restore();
  SYS_ASSERT(theOctTree.AddObject(pose.Object()));
}
