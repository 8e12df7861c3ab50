#pragma once
#include "geometry/Vector3.h"

class BaseObject;

// What the transform tools change of a scene object, kept so that the object can be put back
// exactly: its position, rotation, group rotation and scale, and for a model object the pose of
// its physics proxy, which follows the object's changes but can also be turned and scaled on
// its own. Putting back by the inverse change would not do: 5 + (1e30 - 5) - (1e30 - 5) is 0,
// and a NaN never comes back.
class ObjectPose {
 public:
  explicit ObjectPose(BaseObject* object);

  BaseObject* Object() const { return object; }
  void Restore() const;

 private:
  BaseObject* object;
  Vector3 position;
  Vector3 rotation;
  Vector3 groupRotation;
  Vector3 scale;
  bool hasProxy = false;
  Vector3 proxyPosition{0, 0, 0};
  Vector3 proxyRotation{0, 0, 0};
  Vector3 proxyScale{0, 0, 0};
};
