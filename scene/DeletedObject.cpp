/*
 * Sets the placeholder's type name and keeps it out of indexing.
 */
#include "scene/DeletedObject.h"

DeletedObject::DeletedObject() {
  CopyName(typeName, "DeletedObject");
  indexed = false;
}

DeletedObject::~DeletedObject() = default;
