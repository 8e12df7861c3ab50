/*
 * Places lights, the starting point or waypoints at the insertion marker's position. Every entity
 * must be accepted by the octree, or the status line reports the refusal. An existing starting
 * point is moved rather than a second one added.
 */
#include "editor/EnterEntityPos.h"

#include <cstring>

#include "editor/XYZControl.h"
#include "platform/sys/Assert.h"
#include "scene/InsertObjectBox.h"
#include "scene/LightObject.h"
#include "scene/OctTree.h"
#include "scene/StartingPointObject.h"
#include "scene/WayPointObject.h"

namespace {

constexpr char kRefused[] = "Unable to add object into octtree";

}  // namespace

EnterEntityPos::EnterEntityPos() { theStatusLine.SetStatusText("Enter Entity Position Tool Selected"); }

bool EnterEntityPos::PlaceAt(float x, float y, float z) {
  // The marker must take the click first; the entity then takes the marker's position, not x, y,
  // z.
  if (!theInsertObjectBox.PlaceAt(x, y, z)) return false;
  switch (entityKind) {
    case kLight:
      return Insert(new LightObject);
    case kStartingPoint:
      if (BaseObject* start = FindStartingPoint()) return MoveStartingPoint(start);
      return Insert(new StartingPointObject);
    case kWayPoint: {
      auto* wayPoint = new WayPointObject;
      if (!Insert(wayPoint)) return false;
      // Registered only once the octree holds it, since a refused waypoint has already been
      // deleted.
      wayPoint->Register();
      return true;
    }
    default:
      return false;
  }
}

bool EnterEntityPos::Insert(EntityObject* entity) {
  entity->LoadModel();
  entity->SetPosition(theInsertObjectBox.GetPosition(), false);
  entity->RegisterWithGroupManager();
  if (theOctTree.AddObject(entity)) return true;
  theStatusLine.SetStatusText(kRefused);
  delete entity;
  return false;
}

BaseObject* EnterEntityPos::FindStartingPoint() {
  theOctTree.BeginIteration();
  BaseObject* object = nullptr;
  while (theOctTree.GetNextObject(&object))
    if (std::strcmp(object->GetTypeName(), "StartingPoint Object") == 0) return object;
  return nullptr;
}

bool EnterEntityPos::MoveStartingPoint(BaseObject* start) {
  SYS_ASSERT(theOctTree.RemoveObject(start));
  const Vector3 before = start->GetPosition();
  start->SetPosition(theInsertObjectBox.GetPosition(), false);
  if (theOctTree.AddObject(start)) return true;
  theStatusLine.SetStatusText(kRefused);
  // Restores the old position and reinserts it, still answering true because the scene keeps its
  // starting point.
  start->SetPosition(before, false);
  SYS_ASSERT(theOctTree.AddObject(start));
  return true;
}
