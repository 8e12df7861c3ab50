#pragma once
#include "editor/BaseControl.h"

class EntityObject;

// The entity-placing tool: a click places a light, the starting point or a waypoint, without
// undo. There is at most one starting point: placing another moves the one there is.
class EnterEntityPos : public BaseControl {
 public:
  enum Kind { kLight = 0, kStartingPoint = 1, kWayPoint = 2 };

  EnterEntityPos();

  void SetEntityKind(int kind) { entityKind = kind; }
  int GetEntityKind() const { return entityKind; }
  bool PlaceAt(float x, float y, float z) override;

 private:
  // Loads the kind's marker model and inserts the entity at the marker; a refused entity is
  // destroyed (false).
  static bool Insert(EntityObject* entity);
  static BaseObject* FindStartingPoint();
  // Moves the starting point to the marker, or leaves it where it was when the octree refuses.
  static bool MoveStartingPoint(BaseObject* start);

  int entityKind = kLight;
};
