#include "editor/ObjectPose.h"

#include <cstring>

#include "scene/BaseObject.h"
#include "scene/ModelObject.h"

namespace {

PhysicsObject* ProxyOf(BaseObject* object) {
  if (std::strcmp(object->GetTypeName(), "ModelObject") != 0) return nullptr;
  return &static_cast<ModelObject*>(object)->GetPhysics();
}

}  // namespace

ObjectPose::ObjectPose(BaseObject* object)
    : object(object),
      position(object->GetPosition()),
      rotation(object->GetRotation()),
      groupRotation(object->GetGroupRotation()),
      scale(object->GetScale()) {
  if (PhysicsObject* proxy = ProxyOf(object)) {
    hasProxy = true;
    proxyPosition = proxy->GetPosition();
    proxyRotation = proxy->GetRotation();
    proxyScale = proxy->GetScale();
  }
}

// Every setter rebuilds the object's world data from its whole pose, so the last one leaves
// the data of the restored pose. A model object's setters hand the values to the proxy as
// well; the proxy's own pose is put back after them.
void ObjectPose::Restore() const {
  object->SetScale(scale, false);
  object->SetRotation(rotation.x, rotation.y, rotation.z);
  object->SetGroupRotation(groupRotation.x, groupRotation.y, groupRotation.z);
  object->SetPosition(position, false);
  if (!hasProxy) return;
  PhysicsObject& proxy = *ProxyOf(object);
  proxy.SetPosition(proxyPosition, false);
  proxy.SetRotation(proxyRotation.x, proxyRotation.y, proxyRotation.z);
  proxy.SetScale(proxyScale, false);
  proxy.UpdateTransform();
}
