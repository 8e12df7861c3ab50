#include "scene/SLManager.h"


#include "geometry/GlobalOrder.h"
#include "geometry/Services.h"
#include "geometry/TextureManager.h"
#include "platform/sys/File.h"
#include "platform/sys/MessageBox.h"
#include "geometry/RecordCursor.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/HeldMessages.h"
#include "scene/InsertObjectBox.h"
#include "scene/OctTree.h"
#include "scene/SceneFileRead.h"
#include "scene/UndoManager.h"
#include "scene/VTManager.h"

GLOBAL_ORDER(kSLManagerOrder) SLManager theSLManager;

namespace {

// Whether bytes are one whole record of an object kind.
bool IsObjectRecord(const std::string& bytes) {
  RecordCursor cursor(bytes.data(), bytes.size(), 0);
  RecordCursor::Record record;
  return cursor.Next(&record) && cursor.Offset() == bytes.size() && SceneFileRead::IsObjectType(record.type);
}

}  // namespace

SLManager::~SLManager() = default;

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

// The file is read whole into a scene of its own first: a file whose object records are
// damaged changes nothing and gets one message naming it; boxes shown while a sound file was
// read (a model file that cannot be opened) are shown once it is known to be sound. Whole
// object records followed by a lost group or texture section load as far as they go, and the
// section's loss is said after the scene has been replaced.
void SLManager::Load(const char* path) {
  std::string bytes;
  if (!ReadFile(path, &bytes)) {
    sys::MessageBox("Can't open file for load map");
    return;
  }
  if (!HeadIsRight(bytes)) return;
  const int objectNumbers = BaseObject::objectCounter;
  const int32_t brushIds = CSGObject::nextBrushId;
  HeldMessages held;
  SceneFileRead read(bytes);
  if (!read.Problem().empty()) {
    held.Drop();
    // The objects it read go; so do the numbers and brush ids they took.
    BaseObject::objectCounter = objectNumbers;
    CSGObject::nextBrushId = brushIds;
    sys::MessageBox(std::string("The map file ") + path + " is damaged and was not opened: " + read.Problem() + ".");
    return;
  }
  held.ShowHeld();
  ClearScene();
  read.Enter();
  CheckEntries();
  if (read.GroupsLost())
    sys::MessageBox("Big problem could not load the group manager info from open map");
  else if (read.TexturesLost())
    sys::MessageBox("Big problem could not load the texture manager info from open map");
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
