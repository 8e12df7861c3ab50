#include "scene/SLManager.h"

#include <cstring>
#include <vector>

#include "geometry/GlobalOrder.h"
#include "geometry/Services.h"
#include "geometry/TextureManager.h"
#include "platform/sys/File.h"
#include "platform/sys/MessageBox.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/InsertObjectBox.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "geometry/RecordCursor.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "scene/StartingPointObject.h"
#include "scene/UndoManager.h"
#include "scene/VTManager.h"
#include "scene/WayPointObject.h"

GLOBAL_ORDER(kSLManagerOrder) SLManager theSLManager;

namespace {

enum : uint16_t { kModelRecord = 1, kBrushRecord = 4, kLightRecord = 6, kStartRecord = 7, kWayPointRecord = 8 };

constexpr const char* kNoGroupTable = "Big problem could not load the group manager info from open map";
constexpr const char* kNoTextureTable = "Big problem could not load the texture manager info from open map";

bool IsObjectType(uint16_t type) {
  return type == kModelRecord || type == kBrushRecord || type == kLightRecord || type == kStartRecord ||
         type == kWayPointRecord;
}

// Whether bytes are one whole record of an object kind.
bool IsObjectRecord(const std::string& bytes) {
  RecordCursor cursor(bytes.data(), bytes.size(), 0);
  RecordCursor::Record record;
  return cursor.Next(&record) && cursor.Offset() == bytes.size() && IsObjectType(record.type);
}

}  // namespace

SLManager::~SLManager() = default;

BaseObject* SLManager::NewObjectFor(uint16_t type) {
  switch (type) {
    case kModelRecord: return new ModelObject;
    case kBrushRecord: return new CSGObject;
    case kLightRecord: return new LightObject;
    case kStartRecord: return new StartingPointObject;
    case kWayPointRecord: return new WayPointObject;
    default: return nullptr;
  }
}

std::string SLManager::SceneBytes() {
  RecordWriter head;
  head.U16(kFileTag);
  head.U32(kVersionBits);
  std::string bytes = head.Bytes();
  theOctTree.BeginIteration();
  BaseObject* object;
  while (theOctTree.GetNextObject(&object)) {
    if (!object->IsSceneObject()) continue;
    RecordWriter record;
    object->Save(record);
    // A kind that writes no record of its own is left out rather than break the file.
    if (IsObjectRecord(record.Bytes())) bytes += record.Bytes();
  }
  RecordWriter tables;
  tables.U16(RecordCursor::kBareTag);
  theGroupManager.Save(tables);
  bytes += tables.Bytes();
  bytes += TextureManager::SectionOf(theTextureManager);
  return bytes;
}

void SLManager::Save(const char* path) {
  const std::string bytes = SceneBytes();
  sys::File* file = sys::fopen(path, "w+b");
  if (!file) {
    sys::MessageBox("Can't open file for save");
    return;
  }
  const size_t written = sys::fwrite(bytes.data(), 1, bytes.size(), file);
  if (sys::fclose(file) != 0 || written != bytes.size()) sys::MessageBox("Can't write the map file, it was not saved");
}

bool SLManager::ReadFile(const char* path, std::string* bytes) {
  sys::File* file = sys::fopen(path, "rb");
  if (!file) return false;
  char buffer[65536];
  size_t got;
  while ((got = sys::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, got);
  sys::fclose(file);
  return true;
}

bool SLManager::HeadIsRight(const std::string& bytes) {
  RecordReader head(bytes.data(), bytes.size());
  if (head.U16() != kFileTag || !head.Ok()) {
    sys::MessageBox("This is not map file abort open");
    return false;
  }
  if (head.U32() != kVersionBits || !head.Ok()) {
    sys::MessageBox("This map file is not the correct version, aborting");
    return false;
  }
  return true;
}

void SLManager::ClearScene() {
  Services::Get().DeselectAll();
  theUndoManager.Clear();
  theVTManager.Reset();
  theOctTree.Reset();
  theGroupManager.Reset();
  theInsertObjectBox.RegisterWithGroupManager();
}

void SLManager::Load(const char* path) {
  std::string bytes;
  if (!ReadFile(path, &bytes)) {
    sys::MessageBox("Can't open file for load map");
    return;
  }
  // Nothing of the current scene goes before the file is known to be a scene file.
  if (!HeadIsRight(bytes)) return;
  ClearScene();
  RecordCursor cursor(bytes.data(), bytes.size(), 6);
  const bool tables = ReadObjects(cursor) && ReadGroupSection(cursor);
  CheckEntries();
  if (!tables) {
    sys::MessageBox(kNoGroupTable);
    return;
  }
  ReadTextureSection(cursor);
}

bool SLManager::ReadObjects(RecordCursor& cursor) {
  RecordCursor::Record record;
  while (cursor.Next(&record)) {
    if (record.type == RecordCursor::kBareTag) return true;
    RecordReader body = record.Reader();
    ReadObject(record.type, body);
  }
  return false;
}

// An object whose record holds more than the object read is kept: reading goes on at the
// record's end anyway, and the bytes it did not know are all that is left behind.
void SLManager::ReadObject(uint16_t type, RecordReader& body) {
  BaseObject* object = NewObjectFor(type);
  if (!object) return;
  if (!object->Load(body)) {
    // A brush reports its own damage.
    if (type != kBrushRecord) sys::MessageBox("A damaged record of the map was skipped");
    delete object;
    return;
  }
  if (!body.AtEnd()) sys::MessageBox("A record of the map is longer than its object; the rest of it was skipped");
  if (!theOctTree.AddObject(object)) {
    sys::MessageBox("Unable to add object into octtree");
    delete object;
  }
}

bool SLManager::ReadGroupSection(RecordCursor& cursor) {
  RecordCursor::Record record;
  if (!cursor.Next(&record) || record.type != kGroupSection) return false;
  RecordReader body = record.Reader();
  return theGroupManager.Load(body);
}

void SLManager::CheckEntries() {
  theGroupManager.RepairSceneEntries();
  // The marker is never saved: it takes back the entry it had, when no object claims it.
  const int entry = theInsertObjectBox.GetGroupEntry();
  const GroupNode* node = theGroupManager.Node(entry);
  if (node && node->inUse && node->firstChild == -1 && !node->object)
    theGroupManager.SetNodeObject(entry, &theInsertObjectBox);
  else
    theGroupManager.EnsureOwnEntry(&theInsertObjectBox);
  // The undo ring is empty now: entries kept for the objects it held would never be freed.
  theGroupManager.FreeUnclaimedEntries();
}

void SLManager::ReadTextureSection(RecordCursor& cursor) {
  RecordCursor::Record record;
  if (!cursor.Next(&record) || record.type != kTextureSection) {
    sys::MessageBox(kNoTextureTable);
    return;
  }
  if (!theTextureManager) return;
  char* at = const_cast<char*>(reinterpret_cast<const char*>(record.body));
  int size = 0;
  theTextureManager->ReadSection(&at, &size, at + record.bodySize);
}
