#include "scene/SLManager.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "geometry/TextureManager.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/InsertObjectBox.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "geometry/RecordWriter.h"
#include "scene/StartingPointObject.h"
#include "scene/UndoManager.h"
#include "scene/WayPointObject.h"
#include "tests/scene/ModelFixture.h"
#include "tests/scene/SceneFixture.h"
#include "tests/scene/TestServices.h"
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

// Objects whose records hold more than they read are kept, each reported once, and save as
// they were; the waypoints stand in the route table at their indices.
TEST_F(SLManagerTest, ObjectsOfRecordsWithBytesLeftOverAreKept) {
  PlaceEveryKind();
  const std::vector<std::string> names = Names();
  const std::string saved = SavedBytes("all.map");
  int lengthened = 0;
  Write("longer.map", WithLongerObjectRecords(saved, &lengthened));
  EXPECT_EQ(lengthened, 5);
  boxes.clear();
  theSLManager.Load(Path("longer.map").c_str());
  ExpectSound("load");
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>(lengthened, "A record of the map is longer than its object; "
                                                                   "the rest of it was skipped"));
  ASSERT_EQ(WayPointObject::wayPointCount, 2);
  EXPECT_EQ(WayPointObject::wayPointTable[0]->GetPosition().x, 30);
  EXPECT_EQ(WayPointObject::wayPointTable[1]->GetPosition().x, 40);
  EXPECT_EQ(SavedBytes("again.map"), saved);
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

class MalformedFileTest : public SLManagerTest {
 protected:
  void SetUp() override {
    SLManagerTest::SetUp();
    CSGObject* a = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
    CSGObject* b = AddBrush(Vector3(10, 0, 0), Vector3(14, 4, 4));
    theGroupManager.CreateGroup({a, b});
    good = SavedBytes("good.map");
    groupSection = good.find(std::string("\x02\x00\x03\x00", 4)) + 2;
    firstRecordEnd = 6 + Length(6);
  }
  uint32_t Length(size_t recordStart) const {
    uint32_t length;
    std::memcpy(&length, &good[recordStart + 2], 4);
    return length;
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
  size_t firstRecordEnd = 0;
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
  };
  const int level = theUndoManager.Current();
  for (const auto& c : cases) {
    EXPECT_EQ(LoadBytes(c.bytes), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(SceneCount(), 2) << c.what;
    EXPECT_EQ(theUndoManager.Current(), level) << c.what;
  }
}

TEST_F(MalformedFileTest, DamagedRecordsKeepWhatWasReadBeforeThem) {
  const std::string noGroups = "Big problem could not load the group manager info from open map";
  std::string badLinks = good;
  // The first entry's parent points past the pool.
  const int32_t outside = 500;
  std::memcpy(&badLinks[groupSection + 26 + 4], &outside, 4);
  const std::string textureSection = good.substr(good.size() - 10);
  const struct {
    const char* what;
    std::string bytes;
    int objects;
    std::vector<std::string> messages;
  } cases[] = {
      {"truncated in the second record", good.substr(0, firstRecordEnd + 20), 1, {noGroups}},
      {"no closing tag", good.substr(0, groupSection - 2), 2, {noGroups}},
      {"texture section before the group section",
       good.substr(0, groupSection) + textureSection + good.substr(groupSection, good.size() - 10 - groupSection), 2,
       {noGroups}},
      {"bad group links", badLinks, 2, {noGroups}},
      {"no texture section", good.substr(0, good.size() - 10), 2,
       {"Big problem could not load the texture manager info from open map"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadBytes(c.bytes), c.messages) << c.what;
    EXPECT_EQ(SceneCount(), c.objects) << c.what;
  }
}

TEST_F(MalformedFileTest, UnknownAndMisfitRecordsAreSkippedByTheirLength) {
  const std::string first = good.substr(6, firstRecordEnd - 6);
  const std::string rest = good.substr(6);
  RecordWriter unknown;
  unknown.EndRecord(unknown.BeginRecord(9));
  // A brush record claiming four bytes more than its body holds: its polygons must fill it.
  std::string longer = first + "abcd";
  const uint32_t length = static_cast<uint32_t>(longer.size());
  std::memcpy(&longer[2], &length, 4);
  EXPECT_TRUE(LoadBytes(good.substr(0, 6) + unknown.Bytes() + rest).empty());
  EXPECT_EQ(SceneCount(), 2);
  EXPECT_EQ(LoadBytes(good.substr(0, 6) + longer + rest),
            std::vector<std::string>{"A damaged brush record was skipped"});
  EXPECT_EQ(SceneCount(), 2);
}

TEST_F(MalformedFileTest, RecordNamingAGroupEntryGetsAnEntryOfItsOwn) {
  theSLManager.Load(Path("good.map").c_str());
  theOctTree.BeginIteration();
  BaseObject* first;
  ASSERT_TRUE(theOctTree.GetNextObject(&first));
  int group = first->GetGroupEntry();
  std::list<BaseObject*> members;
  theGroupManager.GetGroupMembers(members, &group);
  ASSERT_NE(group, first->GetGroupEntry());
  // The first record's entry (at body offset name + 49) names the group instead.
  std::string bytes = good;
  const size_t entryAt = 6 + 6 + std::strlen(&good[12]) + 1 + 48;
  ASSERT_EQ(static_cast<unsigned char>(bytes[entryAt]), first->GetGroupEntry());
  bytes[entryAt] = static_cast<char>(group);
  EXPECT_TRUE(LoadBytes(bytes).empty());
  EXPECT_EQ(SceneCount(), 2);
}

TEST_F(MalformedFileTest, ObjectTheOctreeRefusesIsReportedAndDropped) {
  CSGObject* far = AddBrush(Vector3(0, 0, 0), Vector3(4, 4, 4));
  theOctTree.RemoveObject(far);
  far->SetPosition(Vector3(500, 0, 0), false);
  RecordWriter record;
  far->Save(record);
  delete far;
  EXPECT_EQ(LoadBytes(good.substr(0, 6) + record.Bytes() + good.substr(6)),
            std::vector<std::string>{"Unable to add object into octtree"});
  EXPECT_EQ(SceneCount(), 2);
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
