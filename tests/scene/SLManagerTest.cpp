#include "scene/SLManager.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "geometry/TextureManager.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/InsertObjectBox.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "geometry/RecordCursor.h"
#include "geometry/RecordWriter.h"
#include "scene/StartingPointObject.h"
#include "scene/UndoManager.h"
#include "scene/WayPointObject.h"
#include "tests/scene/ModelFixture.h"
#include "tests/scene/SceneFixture.h"
#include "tests/scene/TestServices.h"
#include "tests/support/AssertionRecorder.h"
#include "tests/support/TestDrives.h"

namespace {

class SLManagerTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    PrepareForFiles();
  }

  static std::string Path(const char* name) { return std::string("c:\\maps\\") + name; }
  static void Write(const char* name, const std::string& bytes) { testing_support::WriteBytes(Path(name), bytes); }
  static std::string SavedBytes(const char* name) {
    theSLManager.Save(Path(name).c_str());
    return testing_support::ReadBytes(Path(name));
  }
  // An entity or model object at a position, in the scene.
  template <class Kind>
  static Kind* Place(Kind* object, const Vector3& at) {
    object->SetPosition(at, false);
    object->RegisterWithGroupManager();
    EXPECT_TRUE(theOctTree.AddObject(object)) << object->GetTypeName();
    return object;
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    theOctTree.BeginIteration();
    BaseObject* object;
    while (theOctTree.GetNextObject(&object)) names.push_back(object->GetName());
    return names;
  }

  // Two grouped brushes, a light, the starting point, waypoints at x 30 and 40, and a model
  // object, with one texture in the table.
  void PlaceEveryKind() {
    for (const char* model : {"lightbulb.j", "startingpoint.j", "WayPoint.j", "cube.j"})
      model_fixture::CopyAssetModel(model);
    testing_support::WriteBytes("c:\\pictures\\Bricks.bmp", std::string(64, 'x'));
    textures.AddTexture("c:\\pictures\\Bricks.bmp");
    CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
    CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(14, 4, 4));
    a->SetName("first brush");
    theGroupManager.CreateGroup({a, b});
    auto* light = new LightObject;
    light->LoadModel();
    Place(light, Vector3(20, 5, 0));
    auto* start = new StartingPointObject;
    start->LoadModel();
    Place(start, Vector3(-20, 0, 0));
    for (float x : {30.0f, 40.0f}) {
      auto* point = new WayPointObject;
      point->LoadModel();
      Place(point, Vector3(x, 0, 10))->Register();
    }
    auto* model = new ModelObject;
    model->LoadModel("c:\\Pelloq\\Dravik\\models\\cube.j");
    Place(model, Vector3(0, 20, 0));
  }

  TestServices services{true};
  TextureManager textures;
};

// The file of a scene without objects whose table holds only the marker's entry.
std::string EmptySceneBytes() {
  RecordWriter w;
  w.U16(1);
  w.U32(0x3C23D70A);
  w.U16(2);
  const size_t start = w.BeginRecord(3);
  for (int value : {1, 10, 1, 0, 0}) w.I32(value);
  for (int i = 0; i < 10; ++i) {
    for (int value : {i < 9 ? i + 1 : -1, -1, -1, -1, 0, 0}) w.I32(value);
    w.CString("");
  }
  w.EndRecord(start);
  return w.Bytes() + std::string("\x05\x00\x0A\x00\x00\x00\x01\x00\x00\x00", 10);
}

TEST_F(SLManagerTest, EmptySceneSavesAsHeadTagGroupSectionAndTextureSection) {
  const std::string bytes = SavedBytes("empty.map");
  EXPECT_EQ(bytes.substr(0, 14), std::string("\x01\x00\x0A\xD7\x23\x3C\x02\x00\x03\x00\x14\x01\x00\x00", 14));
  EXPECT_EQ(bytes, EmptySceneBytes());
  EXPECT_EQ(bytes.size(), 294u);
}

TEST_F(SLManagerTest, EveryKindGroupsAndTexturesSurviveSaveLoadSave) {
  PlaceEveryKind();
  const std::vector<std::string> names = Names();
  const std::string first = SavedBytes("all.map");
  theSLManager.Load(Path("all.map").c_str());
  ExpectSound("load");
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(SavedBytes("again.map"), first);
  EXPECT_EQ(theUndoManager.Newest(), 0);
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts()[0];
}

// The scene file with every object record but the brushes' made four bytes longer than its
// object. (A brush's polygons must fill its record: bytes left over mean damaged counts.)
std::string WithLongerObjectRecords(const std::string& file, int* lengthened) {
  std::string out = file.substr(0, 6);
  size_t at = 6;
  while (file[at] != 2) {
    uint32_t length;
    std::memcpy(&length, &file[at + 2], 4);
    std::string record = file.substr(at, length);
    at += length;
    if (record[0] != 4) {
      record += "abcd";
      length += 4;
      std::memcpy(&record[2], &length, 4);
      ++*lengthened;
    }
    out += record;
  }
  return out + file.substr(at);
}

// The project's sample scene reads cleanly: every object stands in the scene, with no message.
TEST_F(SLManagerTest, TheSampleSceneLoadsWithoutAMessage) {
  for (const char* model : {"lightbulb.j", "startingpoint.j", "WayPoint.j"}) model_fixture::CopyAssetModel(model);
  std::ifstream in(std::string(PROJECT_ASSETS_DIR) + "/c/Pelloq/Dravik/Sample.map", std::ios::binary);
  Write("Sample.map", std::string(std::istreambuf_iterator<char>(in), {}));
  theSLManager.Load(Path("Sample.map").c_str());
  ExpectSound("load");
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts()[0];
  EXPECT_GT(SceneCount(), 1);
  EXPECT_GT(WayPointObject::wayPointCount, 1);
}

// With no device (a failed device creation, a tool) the objects get their boxes from their
// geometry: every one stands in the octree and the scene saves again as it was.
TEST_F(SLManagerTest, ASceneLoadedWithoutADeviceKeepsEveryObject) {
  PlaceEveryKind();
  const std::vector<std::string> names = Names();
  const std::string saved = SavedBytes("all.map");
  {
    TestServices noDevice{false};
    boxes.clear();
    theSLManager.Load(Path("all.map").c_str());
    ExpectSound("load");
    EXPECT_EQ(Names(), names);
    // The model object has nothing to make its buffers on, and says so.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Failed Vertex Buffer", "Failed Index Buffer"}));
    EXPECT_EQ(SavedBytes("again.map"), saved);
  }
  Services::Install(&services);
}

// Everything of the open scene that a load may change, as text: each object of the octree
// with its record, the group table entry by entry (object pointers included), the undo ring
// level by level, the waypoint table and the counters that name new objects and brushes.
std::string SceneState() {
  std::string out;
  char line[256];
  theOctTree.BeginIteration();
  BaseObject* object;
  while (theOctTree.GetNextObject(&object)) {
    RecordWriter record;
    if (object->IsSceneObject()) object->Save(record);
    std::snprintf(line, sizeof line, "object %p %s ", static_cast<void*>(object), object->GetTypeName());
    out += line;
    for (unsigned char c : record.Bytes()) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
    out += '\n';
  }
  std::snprintf(line, sizeof line, "groups used %d capacity %d free %d counter %d\n", theGroupManager.Used(),
                theGroupManager.Capacity(), theGroupManager.FreeHead(), GroupManager::groupCounter);
  out += line;
  for (int i = 0; i < theGroupManager.Capacity(); ++i) {
    const GroupNode& n = *theGroupManager.Node(i);
    std::snprintf(line, sizeof line, "entry %d %p %d %d %d %d %d %d %d '%s'\n", i, static_cast<void*>(n.object), n.inUse,
                  n.nextFree, n.parent, n.nextSibling, n.firstChild, n.visitStamp, n.markStamp, n.name);
    out += line;
  }
  std::snprintf(line, sizeof line, "undo newest %d oldest %d current %d\n", theUndoManager.Newest(),
                theUndoManager.Oldest(), theUndoManager.Current());
  out += line;
  const auto list = [&](const char* what, const std::list<BaseObject*>& objects) {
    out += what;
    for (BaseObject* o : objects) std::snprintf(line, sizeof line, " %p", static_cast<void*>(o)), out += line;
    out += '\n';
  };
  for (int i = 0; i < UndoManager::kLevels; ++i) {
    const UndoLevel& level = theUndoManager.Level(i);
    std::snprintf(line, sizeof line, "level %d count %d group %d", i, level.count, level.groupId);
    list(line, level.live);
    for (int k = 0; k < UndoManager::kStates; ++k)
      if (!level.snapshots[k].empty()) list("  state", level.snapshots[k]);
  }
  std::snprintf(line, sizeof line, "waypoints %d colour %08x objects %d brushes %d\n", WayPointObject::wayPointCount,
                WayPointObject::pathColour, BaseObject::objectCounter, CSGObject::nextBrushId);
  out += line;
  for (int i = 0; i < WayPointObject::kMaxWayPoints; ++i)
    if (WayPointObject::wayPointTable[i])
      std::snprintf(line, sizeof line, " %d %p", i, static_cast<void*>(WayPointObject::wayPointTable[i])), out += line;
  return out;
}

// Where each record of a scene file starts, and its type.
struct RecordPlace {
  size_t start;
  uint16_t type;
};

std::vector<RecordPlace> RecordPlaces(const std::string& file) {
  std::vector<RecordPlace> places;
  size_t at = 6;
  while (at + 2 <= file.size()) {
    const uint16_t type = static_cast<uint16_t>(static_cast<unsigned char>(file[at]) | file[at + 1] << 8);
    places.push_back({at, type});
    if (type == 2) {
      at += 2;
      continue;
    }
    uint32_t length;
    std::memcpy(&length, &file[at + 2], 4);
    at += length;
  }
  return places;
}

// The record of the type in a scene file, whole; empty when the file has none.
std::string RecordOfType(const std::string& file, uint16_t type) {
  for (const RecordPlace& place : RecordPlaces(file)) {
    if (place.type != type || place.start + RecordCursor::kHeadSize > file.size()) continue;
    uint32_t length;
    std::memcpy(&length, &file[place.start + 2], 4);
    return file.substr(place.start, length);
  }
  return "";
}

// A record of a scene file with another type, its length and body kept.
std::string Retyped(std::string record, uint16_t type) {
  std::memcpy(&record[0], &type, 2);
  return record;
}

constexpr const char* kGroupsLost = "Big problem could not load the group manager info from open map";
constexpr const char* kTexturesLost = "Big problem could not load the texture manager info from open map";

// The scene's objects and tables as a load left them.
struct LoadedScene {
  // Each object's type, name and pose, in octree order.
  std::vector<std::string> poses;
  // Each object's record with its group entry blanked out.
  std::vector<std::string> records;
  // The group table and the texture table as the scene saves them.
  std::string groupSection;
  std::string textureSection;
};

LoadedScene Loaded() {
  LoadedScene out;
  char line[512];
  theOctTree.BeginIteration();
  BaseObject* object;
  while (theOctTree.GetNextObject(&object)) {
    if (!object->IsSceneObject()) continue;
    const Vector3 p = object->GetPosition(), r = object->GetRotation(), s = object->GetScale();
    std::snprintf(line, sizeof line, "%s '%s' at %g %g %g turned %g %g %g scaled %g %g %g", object->GetTypeName(),
                  object->GetName(), p.x, p.y, p.z, r.x, r.y, r.z, s.x, s.y, s.z);
    out.poses.push_back(line);
    RecordWriter record;
    object->Save(record);
    std::string bytes = record.Bytes();
    // The common body: the name, four vectors, then the u16 group entry.
    const size_t entryAt = RecordCursor::kHeadSize + std::strlen(&bytes[RecordCursor::kHeadSize]) + 1 + 48;
    bytes.replace(entryAt, 2, "--");
    out.records.push_back(bytes);
  }
  out.groupSection = RecordOfType(theSLManager.SceneBytes(), GroupManager::kSectionType);
  out.textureSection = TextureManager::SectionOf(theTextureManager);
  return out;
}

// Files whose object records are all whole but whose group section or texture section, after
// the closing tag, is lost: the objects load and the lost section is named in a message.
class LostTableTest : public SLManagerTest {
 protected:
  // Opens the bytes as a file over an open scene of its own (one brush, moved, and a texture
  // table of one texture of its own), and checks that the file replaced it as clean, a clean
  // load of the same objects having left the scene `clean`: the section's one message, the
  // objects with their names, poses and records (their group entries aside), an empty undo
  // ring, the texture table as the open scene had it (the file's section unread; its model
  // objects' textures, which every load asks for by name, added behind), and a group table
  // whose own check holds and where every object owns a leaf entry that names it: each an
  // ungrouped entry of its own where the group section was lost, the clean load's table where
  // only the texture section was.
  void ExpectObjectsKept(const std::string& what, const std::string& bytes, bool groupsLost,
                         const LoadedScene& clean) {
    SCOPED_TRACE(what);
    Write("other.map", EmptySceneBytes());
    theSLManager.Load(Path("other.map").c_str());
    testing_support::WriteBytes("c:\\pictures\\Slate.bmp", std::string(64, 's'));
    ASSERT_EQ(theTextureManager->AddTexture("c:\\pictures\\Slate.bmp"), 1);
    MoveGroup(PlaceBrush(Vector3(-40, 0, -40), Vector3(-36, 4, -36)), Vector3(0, 2, 0));
    ASSERT_GT(theUndoManager.Newest(), 0);
    const std::string texturesBefore = TextureManager::SectionOf(theTextureManager);
    const int textureCount = theTextureManager->GetTextureCount();

    boxes.clear();
    Write("lost.map", bytes);
    testing_support::AssertionRecorder assertions;
    theSLManager.Load(Path("lost.map").c_str());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{groupsLost ? kGroupsLost : kTexturesLost});
    const LoadedScene loaded = Loaded();
    EXPECT_EQ(loaded.poses, clean.poses);
    EXPECT_TRUE(loaded.records == clean.records);
    EXPECT_EQ(theUndoManager.Newest(), 0);
    EXPECT_EQ(theUndoManager.Oldest(), 0);
    EXPECT_EQ(theUndoManager.Current(), 0);
    // The section's head and count aside, the open table's entries come first.
    EXPECT_GE(theTextureManager->GetTextureCount(), textureCount);
    EXPECT_EQ(loaded.textureSection.substr(10, texturesBefore.size() - 10), texturesBefore.substr(10));
    EXPECT_NE(loaded.textureSection, clean.textureSection);
    theGroupManager.Validate();
    EXPECT_TRUE(assertions.failures.empty()) << assertions.failures[0];
    ExpectSound("load");
    if (!groupsLost) {
      EXPECT_EQ(loaded.groupSection, clean.groupSection);
      return;
    }
    // The marker's entry and one for each object.
    EXPECT_EQ(theGroupManager.Used(), static_cast<int>(clean.poses.size()) + 1);
    theOctTree.BeginIteration();
    BaseObject* object;
    while (theOctTree.GetNextObject(&object)) {
      const GroupNode* node = theGroupManager.Node(object->GetGroupEntry());
      ASSERT_NE(node, nullptr) << object->GetName();
      EXPECT_TRUE(node->inUse && node->object == object && node->parent == -1 && node->firstChild == -1)
          << object->GetName();
    }
  }
};

// The project's sample scene with its group section or its texture section lost.
TEST_F(LostTableTest, TheSampleSceneKeepsItsObjects) {
  for (const char* model : {"lightbulb.j", "startingpoint.j", "WayPoint.j"}) model_fixture::CopyAssetModel(model);
  std::ifstream in(std::string(PROJECT_ASSETS_DIR) + "/c/Pelloq/Dravik/Sample.map", std::ios::binary);
  const std::string sample{std::istreambuf_iterator<char>(in), {}};
  Write("Sample.map", sample);
  theSLManager.Load(Path("Sample.map").c_str());
  ASSERT_TRUE(boxes.texts().empty()) << boxes.texts()[0];
  const LoadedScene clean = Loaded();
  ASSERT_GT(clean.poses.size(), 10u);

  // The head, the objects and the closing tag; the group section; the texture section.
  const std::string groups = RecordOfType(sample, GroupManager::kSectionType);
  const std::string textures = RecordOfType(sample, SLManager::kTextureSection);
  ASSERT_FALSE(groups.empty());
  ASSERT_FALSE(textures.empty());
  const std::string objects = sample.substr(0, sample.size() - groups.size() - textures.size());
  ASSERT_EQ(objects + groups + textures, sample);
  ASSERT_EQ(objects.substr(objects.size() - 2), std::string("\x02\x00", 2));
  const struct {
    const char* what;
    std::string bytes;
    bool groupsLost;
  } cases[] = {
      {"group section of another type", objects + Retyped(groups, 9) + textures, true},
      {"group section missing", objects + textures, true},
      {"the file ends at the closing tag", objects, true},
      {"group section cut", objects + groups.substr(0, groups.size() / 2), true},
      {"group section cut inside its head", objects + groups.substr(0, 4), true},
      {"texture section of another type", objects + groups + Retyped(textures, 3), false},
      {"texture section missing", objects + groups, false},
      {"texture section cut", objects + groups + textures.substr(0, textures.size() - 2), false},
  };
  for (const auto& c : cases) ExpectObjectsKept(c.what, c.bytes, c.groupsLost, clean);
}

// A scene file of every kind of object, and an open scene with an undo history that differs
// from it.
class MalformedFileTest : public LostTableTest {
 protected:
  void SetUp() override {
    SLManagerTest::SetUp();
    PlaceEveryKind();
    good = SavedBytes("good.map");
    const std::vector<RecordPlace> places = RecordPlaces(good);
    for (size_t i = 0; i < places.size(); ++i) {
      if (places[i].type == 2) groupSection = places[i].start + 2;
      if (places[i].type == 6) light = places[i].start, lightRecord = "record " + std::to_string(i + 1);
      if (places[i].type == 4 && !brush) brush = places[i].start;
      if (places[i].type == 5) textureSection = places[i].start;
    }
    CSGObject* placed = PlaceBrush(Vector3(-40, 0, -40), Vector3(-36, 4, -36));
    MoveGroup(placed, Vector3(0, 2, 0));
    DeleteGroup(PlaceBrush(Vector3(40, 0, 40), Vector3(44, 4, 44)));
  }
  uint32_t Length(size_t recordStart) const {
    uint32_t length;
    std::memcpy(&length, &good[recordStart + 2], 4);
    return length;
  }
  // The good file with the 32-bit value at `at` replaced.
  std::string WithU32(size_t at, uint32_t value) const {
    std::string bytes = good;
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  }
  std::string WithByte(size_t at, char value) const {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  }
  // Loads bytes as a file and returns the boxes shown; the file stays as it was.
  std::vector<std::string> LoadBytes(const std::string& bytes) {
    boxes.clear();
    Write("bad.map", bytes);
    theSLManager.Load(Path("bad.map").c_str());
    EXPECT_EQ(testing_support::ReadBytes(Path("bad.map")), bytes);
    ExpectSound("after loading a damaged file");
    return boxes.texts();
  }

  std::string good;
  size_t groupSection = 0;
  size_t textureSection = 0;
  size_t light = 0;
  std::string lightRecord;
  size_t brush = 0;  // the first brush, one of a group of two
};

TEST_F(MalformedFileTest, FilesThatAreNotSceneFilesChangeNothing) {
  const std::string version002("\x01\x00\x0A\xD7\xA3\x3C", 6);
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"bad tag", "\x07" + good.substr(1), "This is not map file abort open"},
      {"version 0.02", version002 + good.substr(6), "This map file is not the correct version, aborting"},
      {"empty", "", "This is not map file abort open"},
      {"three bytes", good.substr(0, 3), "This map file is not the correct version, aborting"},
      {"a text file", "Tindercap 0.01\nCube {\n  Geometry {\n    3;\n", "This is not map file abort open"},
  };
  const std::string before = SceneState();
  for (const auto& c : cases) {
    EXPECT_EQ(LoadBytes(c.bytes), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(SceneState(), before) << c.what;
  }
}

// A scene file whose object records are damaged is read whole before anything changes: the
// open scene, its group table and its undo ring stay bit for bit as they were, and one message
// names the file and what is wrong with it. (Damage after the closing tag of whole object
// records loses only a table: LostTablesKeepTheObjects.)
TEST_F(MalformedFileTest, DamagedFilesChangeNothingAndAreReportedOnce) {
  const std::string head = "The map file c:\\maps\\bad.map is damaged and was not opened: ";
  const size_t lightName = light + 6 + std::strlen(&good[light + 6]);
  int lengthened = 0;
  CSGObject* far = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  theOctTree.RemoveObject(far);
  far->SetPosition(Vector3(500, 0, 0), false);
  RecordWriter farRecord;
  far->Save(farRecord);
  delete far;
  std::string longBrush = good.substr(brush, Length(brush)) + "abcd";
  const uint32_t longBrushLength = static_cast<uint32_t>(longBrush.size());
  std::memcpy(&longBrush[2], &longBrushLength, 4);
  const struct {
    const char* what;
    std::string bytes;
    std::string reason;  // empty: any damage of the record the change reaches
  } cases[] = {
      {"cut after 20 bytes", good.substr(0, 20), "the file ends inside record 1"},
      {"cut in the middle", good.substr(0, good.size() / 2), ""},
      {"cut inside the light", good.substr(0, light + 40), "the file ends inside " + lightRecord},
      {"cut before the closing tag", good.substr(0, groupSection - 2), "the file ends before its group table"},
      {"the light's x flipped to not a number", WithByte(lightName + 1 + 12 + 3, '\x7F'),
       lightRecord + " (a light) lies outside the octree"},
      {"the light's name runs on", WithByte(lightName, 'A'), ""},
      {"the first length flipped", WithByte(8, static_cast<char>(good[8] ^ 0x04)), ""},
      {"the closing tag flipped", WithByte(groupSection - 2, '\x03'), ""},
      {"every object record four bytes longer", WithLongerObjectRecords(good, &lengthened),
       lightRecord + " (a light) holds more than a light"},
      {"a brush record four bytes longer", good.substr(0, 6) + longBrush + good.substr(6),
       "record 1 (a brush) is damaged"},
      {"a record four bytes shorter", WithU32(light + 2, Length(light) - 4), ""},
      {"a record length below its head", WithU32(6 + 2, 3), "record 1 has a wrong length"},
      {"a record length past the end", WithU32(light + 2, 0x7FFFFFFF), "the file ends inside " + lightRecord},
      {"an object outside the octree", good.substr(0, 6) + farRecord.Bytes() + good.substr(6),
       "record 1 (a brush) lies outside the octree"},
  };
  const std::string before = SceneState();
  for (const auto& c : cases) {
    const std::vector<std::string> messages = LoadBytes(c.bytes);
    ASSERT_EQ(messages.size(), 1u) << c.what << ": " << (messages.empty() ? "" : messages[0]);
    if (!c.reason.empty())
      EXPECT_EQ(messages[0], head + c.reason + ".") << c.what;
    else
      EXPECT_EQ(messages[0].substr(0, head.size()), head) << c.what << ": " << messages[0];
    EXPECT_EQ(SceneState(), before) << c.what;
  }
  // The good file still loads, and replaces the scene and its history.
  EXPECT_TRUE(LoadBytes(good).empty());
  EXPECT_EQ(SavedBytes("again.map"), good);
  EXPECT_EQ(theUndoManager.Newest(), 0);
}

// Damage after the closing tag loses a table, not the file: the
// group table, whose two brushes then stand apart, or the texture table, the group kept.
TEST_F(MalformedFileTest, LostTablesKeepTheObjects) {
  theSLManager.Load(Path("good.map").c_str());
  ASSERT_TRUE(boxes.texts().empty()) << boxes.texts()[0];
  const LoadedScene clean = Loaded();
  const struct {
    const char* what;
    std::string bytes;
    bool groupsLost;
  } cases[] = {
      {"cut after the closing tag", good.substr(0, groupSection), true},
      {"cut inside the group table", good.substr(0, groupSection + 40), true},
      {"a group link out of the table", WithU32(groupSection + 6 + 20 + 4, 500), true},
      {"a group table four bytes longer", WithU32(groupSection + 2, Length(groupSection) + 4), true},
      {"a group table four bytes shorter", WithU32(groupSection + 2, Length(groupSection) - 4), true},
      {"cut before the texture table", good.substr(0, textureSection), false},
      {"cut inside the texture table", good.substr(0, good.size() - 2), false},
      {"the texture count flipped", WithByte(textureSection + 6, '\x41'), false},
  };
  for (const auto& c : cases) {
    ExpectObjectsKept(c.what, c.bytes, c.groupsLost, clean);
    theOctTree.BeginIteration();
    for (BaseObject* object; theOctTree.GetNextObject(&object);) {
      if (std::string(object->GetName()) == "first brush") {
        EXPECT_EQ(Members(object).size(), c.groupsLost ? 1u : 2u) << c.what;
      }
    }
  }
}

TEST_F(MalformedFileTest, UnknownRecordsAreSkippedByTheirLength) {
  RecordWriter unknown;
  unknown.EndRecord(unknown.BeginRecord(9));
  EXPECT_TRUE(LoadBytes(good.substr(0, 6) + unknown.Bytes() + good.substr(6)).empty());
  EXPECT_EQ(SavedBytes("again.map"), good);
}

TEST_F(MalformedFileTest, RecordNamingAGroupEntryGetsAnEntryOfItsOwn) {
  theSLManager.Load(Path("good.map").c_str());
  const size_t objects = static_cast<size_t>(SceneCount());
  // The first brush's entry (at body offset name + 49) names its group instead.
  const size_t entryAt = brush + 6 + std::strlen(&good[brush + 6]) + 1 + 48;
  BaseObject* first = nullptr;
  theOctTree.BeginIteration();
  for (BaseObject* object; theOctTree.GetNextObject(&object);)
    if (object->GetGroupEntry() == static_cast<unsigned char>(good[entryAt])) first = object;
  ASSERT_NE(first, nullptr);
  int group = first->GetGroupEntry();
  std::list<BaseObject*> members;
  theGroupManager.GetGroupMembers(members, &group);
  ASSERT_NE(group, first->GetGroupEntry());
  std::string bytes = good;
  bytes[entryAt] = static_cast<char>(group);
  EXPECT_TRUE(LoadBytes(bytes).empty());
  EXPECT_EQ(static_cast<size_t>(SceneCount()), objects);
}

TEST_F(SLManagerTest, EntriesOfObjectsHeldForUndoAreFreedByTheLoadSoTheTableStopsGrowing) {
  CSGObject* a = PlaceBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  CSGObject* b = PlaceBrush(Vector3(10, 0, 0), Vector3(14, 4, 4));
  theGroupManager.CreateGroup({a, b});
  int used = 0;
  int capacity = 0;
  for (int cycle = 0; cycle < 4; ++cycle) {
    // Deleted brushes stay alive, with their entries, in the undo ring when the scene is saved.
    for (int i = 0; i < 6; ++i) DeleteGroup(PlaceBrush(Vector3(20, 0, 10.0f * i), Vector3(24, 4, 10.0f * i + 4)));
    SavedBytes("cycle.map");
    theSLManager.Load(Path("cycle.map").c_str());
    ExpectSound("load");
    // The marker, the two brushes and their group.
    EXPECT_EQ(theGroupManager.Used(), 4) << cycle;
    if (cycle == 0) capacity = theGroupManager.Capacity();
    EXPECT_EQ(theGroupManager.Capacity(), capacity) << cycle;
    used = theGroupManager.Used();
  }
  EXPECT_EQ(used, 4);
  ASSERT_EQ(SceneCount(), 2);
  theOctTree.BeginIteration();
  BaseObject* first;
  ASSERT_TRUE(theOctTree.GetNextObject(&first));
  EXPECT_EQ(Members(first).size(), 2u);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(SLManagerTest, FailedSaveReportsAndLeavesNoFile) {
  theSLManager.Save("c:\\missing\\folder\\scene.map");
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Can't open file for save"});
  theSLManager.Load("c:\\maps\\none.map");
  EXPECT_EQ(boxes.texts().back(), "Can't open file for load map");
}

TEST_F(SLManagerTest, MarkerIsReportedAfterALoadAndPlacedAgain) {
  ASSERT_TRUE(theInsertObjectBox.PlaceAt(10, 20, 30));
  SavedBytes("marker.map");
  theSLManager.Load(Path("marker.map").c_str());
  services.statusTexts.clear();
  EXPECT_TRUE(theInsertObjectBox.PlaceAt(1, 2, 3));
  EXPECT_EQ(services.statusTexts, std::vector<std::string>{" Failure to remove box from octree"});
  ExpectSound();
  theInsertObjectBox.Remove();
}

}  // namespace
