/*
 * Fills an attachment from its record. The name and the passed-over fields are read only to move
 * past them.
 */
#include "simulator/RobotAttachment.h"

#include "geometry/RecordReader.h"

void RobotAttachment::Read(RecordReader& reader) {
  char name[kPathSize];
  reader.CString(name, sizeof name);
  rotation = reader.Vec3();
  position = reader.Vec3();
  scale = reader.Vec3();
  reader.Skip(3 * sizeof(float) + 6);
  reader.CString(modelPath, sizeof modelPath);
}
