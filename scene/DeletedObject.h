#pragma once
#include "scene/BaseObject.h"

// The placeholder that stands, on one side of an undo level, for an object that does not
// exist yet or any more. Not indexed: the octree and the group table ignore it.
class DeletedObject : public BaseObject {
 public:
  DeletedObject();
  ~DeletedObject() override;
};
