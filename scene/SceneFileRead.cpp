#include "scene/SceneFileRead.h"

#include "geometry/RecordReader.h"
#include "geometry/TextureManager.h"
#include "platform/sys/Assert.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "scene/SLManager.h"
#include "scene/StartingPointObject.h"
#include "scene/WayPointObject.h"

namespace {

enum : uint16_t { kModelRecord = 1, kBrushRecord = 4, kLightRecord = 6, kStartRecord = 7, kWayPointRecord = 8 };

// The head of a scene file: the u16 tag and the f32 version.
constexpr size_t kFileHeadSize = 6;

const char* KindName(uint16_t type) {
  switch (type) {
    case kModelRecord: return "model object";
    case kBrushRecord: return "brush";
    case kLightRecord: return "light";
    case kStartRecord: return "starting point";
    case kWayPointRecord: return "waypoint";
    default: return "object";
  }
}

}  // namespace

SceneFileRead::SceneFileRead(const std::string& bytes) : file(bytes) {
  RecordCursor cursor(file.data(), file.size(), kFileHeadSize);
  if (!ReadObjects(cursor)) return;
  groupsLost = !ReadGroups(cursor);
  if (!groupsLost) texturesLost = !ReadTextures(cursor);
}

SceneFileRead::~SceneFileRead() {
  for (const Read& read : objects) delete read.object;
}

bool SceneFileRead::IsObjectType(uint16_t type) {
  return type == kModelRecord || type == kBrushRecord || type == kLightRecord || type == kStartRecord ||
         type == kWayPointRecord;
}

BaseObject* SceneFileRead::NewObjectFor(uint16_t type) {
  switch (type) {
    case kModelRecord: return new ModelObject;
    case kBrushRecord: return new CSGObject;
    case kLightRecord: return new LightObject;
    case kStartRecord: return new StartingPointObject;
    case kWayPointRecord: return new WayPointObject;
    default: return nullptr;
  }
}

bool SceneFileRead::Fail(const std::string& what) {
  if (problem.empty()) problem = what;
  return false;
}

bool SceneFileRead::NextRecord(RecordCursor& cursor, RecordCursor::Record* record, const std::string& what) {
  const size_t at = cursor.Offset();
  if (cursor.Next(record)) return true;
  if (at == file.size()) return Fail("the file ends before " + what);
  // A whole head whose length is below the head's own size is a wrong length; any other
  // failure is a record running past the end of the file.
  RecordReader head(file.data() + at, file.size() - at);
  head.U16();
  if (head.U32() < RecordCursor::kHeadSize && head.Ok()) return Fail(what + " has a wrong length");
  return Fail("the file ends inside " + what);
}

bool SceneFileRead::ReadObjects(RecordCursor& cursor) {
  RecordCursor::Record record;
  for (int number = 1;; ++number) {
    if (cursor.Offset() == file.size()) return Fail("the file ends before its group table");
    if (!NextRecord(cursor, &record, "record " + std::to_string(number))) return false;
    if (record.type == RecordCursor::kBareTag) return true;
    if (!ReadObject(number, record)) return false;
  }
}

// Records of other types are skipped by their length.
bool SceneFileRead::ReadObject(int number, const RecordCursor::Record& record) {
  BaseObject* object = NewObjectFor(record.type);
  if (!object) return true;
  objects.push_back({object, record.type});
  const std::string which = "record " + std::to_string(number) + " (a " + KindName(record.type) + ")";
  RecordReader body = record.Reader();
  if (!object->Load(body)) return Fail(which + " is damaged");
  if (!body.AtEnd()) return Fail(which + " holds more than a " + std::string(KindName(record.type)));
  if (!theOctTree.FitsInOctTree(object)) return Fail(which + " lies outside the octree");
  return true;
}

// Missing (the file ends at the tag), cut (it ends inside the section), of another type, or a
// body that does not read as a table exactly to its length: lost all the same.
bool SceneFileRead::ReadGroups(RecordCursor& cursor) {
  RecordCursor::Record record;
  if (!cursor.Next(&record) || record.type != SLManager::kGroupSection) return false;
  RecordReader body = record.Reader();
  return GroupManager::ReadSection(body, &groups);
}

bool SceneFileRead::ReadTextures(RecordCursor& cursor) {
  return cursor.Next(&textures) && textures.type == SLManager::kTextureSection &&
         TextureManager::IsWholeSection(reinterpret_cast<const char*>(textures.body), textures.bodySize);
}

void SceneFileRead::Enter() {
  SYS_ASSERT(problem.empty());
  for (const Read& read : objects) {
    if (read.type == kWayPointRecord) static_cast<WayPointObject*>(read.object)->EnterTableAsLoaded();
    // Every object was found to fit the octree's cube, where insertion cannot fail.
    const bool added = theOctTree.AddObject(read.object);
    SYS_ASSERT(added && "SceneFileRead object refused by the octree");
    if (!added) {
      delete read.object;
    } else if (groupsLost) {
      // The entry its record names belonged to the lost table.
      read.object->RegisterWithGroupManager();
    }
  }
  objects.clear();
  if (!groupsLost) theGroupManager.Install(groups);
  TextureManager* table = theTextureManager;
  if (groupsLost || texturesLost || !table) return;
  char* at = const_cast<char*>(reinterpret_cast<const char*>(textures.body));
  int size = 0;
  table->ReadSection(&at, &size, at + textures.bodySize);
}
