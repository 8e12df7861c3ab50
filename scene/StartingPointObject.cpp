/*
 * Sets a starting point's type name, model and display name, and saves it as a record of type 7
 * wrapping the entity's own fields.
 */
#include "scene/StartingPointObject.h"

#include "geometry/RecordWriter.h"

StartingPointObject::StartingPointObject() {
  CopyName(typeName, "StartingPoint Object");
  SetModelPath("c:\\Pelloq\\Dravik\\models\\startingpoint.j");
  CopyName(name, "Starting Point");
  bspObject = true;
}

void StartingPointObject::Save(RecordWriter& out) {
  const size_t start = out.BeginRecord(7);
  EntityObject::Save(out);
  out.EndRecord(start);
}
