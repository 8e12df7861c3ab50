/*
 * Tests for the waypoint object: the ribbon built along the segment between two waypoints, the
 * shared static table that Register fills and deletion compacts, and saving and loading records.
 * Waypoints live in wayPointTable, counted by wayPointCount, and the fixture's TearDown expects
 * that count back at zero. Tests that leave a gap in the table therefore zero it by hand. Records
 * are written by Save and read by Load from past their first six bytes. Load alone enters nothing;
 * EnterTableAsLoaded then places the waypoint at its saved index.
 */
#include "scene/WayPointObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "scene/StartingPointObject.h"
#include "tests/scene/TestServices.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

// Registers only after positioning, so the returned waypoint already holds its index and name; the
// caller's unique_ptr owns it, and destroying it takes it out of the table.
std::unique_ptr<WayPointObject> Place(float x, float y, float z) {
  auto waypoint = std::make_unique<WayPointObject>();
  waypoint->SetPosition(Vector3(x, y, z), false);
  waypoint->Register();
  return waypoint;
}

// Compares each component within 1e-5 so float rounding in the computed corners does not fail the
// check; what labels any failure.
void ExpectVector(const Vector3& got, float x, float y, float z, const char* what) {
  EXPECT_NEAR(got.x, x, 1e-5) << what;
  EXPECT_NEAR(got.y, y, 1e-5) << what;
  EXPECT_NEAR(got.z, z, 1e-5) << what;
}

// services collects the status texts that the tests read to see the over-limit warning.
class WayPointObjectTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(WayPointObject::wayPointCount, 0); }
  TestServices services{false};
  testing_support::MessageBoxRecorder boxes;
};

}  // namespace

// The last segment, with no next corners, only yields its two corners: the half-width of 4 from
// width 8, turned perpendicular to B to C, gives 10 - 4 = 6 and 10 + 4 = 14 on x.
TEST_F(WayPointObjectTest, RibbonOfTheChainABC) {
  WayPointObject::RibbonVertex vertices[6];
  Vector3 cornersB[2], cornersC[2];
  // C's segment from B (10, 0, 0) to C (10, 0, 10): a = pi/2, o = (-4, 0, 0).
  EXPECT_EQ(WayPointObject::BuildRibbon({10, 0, 0}, {10, 0, 10}, 8, nullptr, 0x7FFF0000, vertices, cornersC), 2);
  ExpectVector(cornersC[0], 6, 0, 0, "C corner 0");
  ExpectVector(cornersC[1], 14, 0, 0, "C corner 1");
  // B's segment from A (0, 0, 0): a = 0, o = (0, 0, 4); B is not last, so it closes the wedge.
  EXPECT_EQ(WayPointObject::BuildRibbon({0, 0, 0}, {10, 0, 0}, 8, cornersC, 0x7FFF0000, vertices, cornersB), 4);
  const float strip[6][3] = {{0, 0, -4}, {0, 0, 4}, {10, 0, -4}, {10, 0, 4}, {14, 0, 0}, {6, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    ExpectVector({vertices[i].x, vertices[i].y, vertices[i].z}, strip[i][0], strip[i][1], strip[i][2], "strip");
    EXPECT_EQ(vertices[i].diffuse, 0x7FFF0000u);
    EXPECT_EQ(vertices[i].u, 0);
  }
  // The corners kept for B lie at the segment's start A, swapped against the strip's first two
  // vertices.
  ExpectVector(cornersB[0], 0, 0, 4, "B corner 0");
  ExpectVector(cornersB[1], 0, 0, -4, "B corner 1");
  static_assert(sizeof(WayPointObject::RibbonVertex) == 24);
}

// Names follow the index as "Way Point <index>"; deleting b shifts c down into entry 1, renames
// it, and clears the vacated last entry.
TEST_F(WayPointObjectTest, RegistrationNamesAndDeletionRenumbers) {
  auto a = Place(0, 0, 0);
  auto b = Place(10, 0, 0);
  auto c = Place(10, 0, 10);
  EXPECT_STREQ(a->GetName(), "Way Point 0");
  EXPECT_STREQ(c->GetName(), "Way Point 2");
  EXPECT_EQ(c->GetIndex(), 2);
  EXPECT_EQ(WayPointObject::wayPointCount, 3);
  b.reset();
  EXPECT_EQ(c->GetIndex(), 1);
  EXPECT_STREQ(c->GetName(), "Way Point 1");
  EXPECT_EQ(WayPointObject::wayPointCount, 2);
  EXPECT_EQ(WayPointObject::wayPointTable[1], c.get());
  EXPECT_EQ(WayPointObject::wayPointTable[2], nullptr);
  // Ordinary registration posts no status text.
  EXPECT_TRUE(services.statusTexts.empty());
}

// With 100 waypoints registered, the 101st posts a warning and reports index 100, yet it is not
// entered; deleting it leaves the count and entry 99 as they were.
TEST_F(WayPointObjectTest, TheHundredAndFirstIsRefusedAndLeavesTheTableAlone) {
  std::vector<std::unique_ptr<WayPointObject>> placed;
  for (int i = 0; i < 100; ++i) placed.push_back(Place(static_cast<float>(i), 0, 0));
  EXPECT_TRUE(services.statusTexts.empty());
  auto extra = Place(0, 0, 5);
  EXPECT_EQ(services.statusTexts, std::vector<std::string>{"Warning Exceeded waypoint max"});
  EXPECT_EQ(extra->GetIndex(), 100);
  extra.reset();
  EXPECT_EQ(WayPointObject::wayPointCount, 100);
  EXPECT_EQ(WayPointObject::wayPointTable[99], placed[99].get());
  while (!placed.empty()) placed.pop_back();
}

// A waypoint never registered keeps index -1, and until it is drawn its first corner follows its
// position; deleting it touches neither the table nor the count.
TEST_F(WayPointObjectTest, AWaypointNeverRegisteredChangesNothingWhenDeleted) {
  auto first = Place(0, 0, 0);
  auto stray = std::make_unique<WayPointObject>();
  EXPECT_EQ(stray->GetIndex(), -1);
  stray->SetPosition(Vector3(3, 4, 5), false);
  ExpectVector(stray->GetCorners()[0], 3, 4, 5, "corners follow the position until drawn");
  stray.reset();
  EXPECT_EQ(WayPointObject::wayPointCount, 1);
  EXPECT_EQ(WayPointObject::wayPointTable[0], first.get());
}

namespace {

// The records of waypoints placed at x = 0, 1, 2 (indices 0, 1, 2), head included.
std::vector<std::string> ChainRecords() {
  std::vector<std::unique_ptr<WayPointObject>> placed;
  std::vector<std::string> records;
  // Each waypoint gets its own writer, so every record stands alone.
  for (int i = 0; i < 3; ++i) placed.push_back(Place(static_cast<float>(i), 0, 0));
  for (const auto& waypoint : placed) {
    RecordWriter out;
    waypoint->Save(out);
    records.push_back(out.Bytes());
  }
  while (!placed.empty()) placed.pop_back();
  // Popping from the back removes the highest index each time, so the table is empty again by the
  // time the records are returned.
  return records;
}

// A waypoint read from its record and entered into the table as a scene load enters it.
std::unique_ptr<WayPointObject> LoadRecord(const std::string& record, bool enter = true) {
  // Skips the six leading bytes, since Load starts reading after them.
  RecordReader in(record.data() + 6, record.size() - 6);
  auto waypoint = std::make_unique<WayPointObject>();
  EXPECT_TRUE(waypoint->Load(in));
  // Passing false lets a test load several waypoints before entering any of them.
  if (enter) waypoint->EnterTableAsLoaded();
  return waypoint;
}

}  // namespace

// Reading a record enters nothing; entering puts each waypoint at its saved index, whatever
// the order.
TEST_F(WayPointObjectTest, RecordsLoadInAnyOrder) {
  const std::vector<std::string> records = ChainRecords();
  ASSERT_EQ(WayPointObject::wayPointCount, 0);
  auto two = LoadRecord(records[2], false);
  auto zero = LoadRecord(records[0], false);
  auto one = LoadRecord(records[1], false);
  EXPECT_EQ(WayPointObject::wayPointCount, 0);
  // Entering out of order, two first, still puts each waypoint at the index stored in its record.
  for (WayPointObject* waypoint : {two.get(), zero.get(), one.get()}) waypoint->EnterTableAsLoaded();
  EXPECT_EQ(WayPointObject::wayPointCount, 3);
  EXPECT_EQ(WayPointObject::wayPointTable[0], zero.get());
  EXPECT_EQ(WayPointObject::wayPointTable[1], one.get());
  EXPECT_EQ(WayPointObject::wayPointTable[2], two.get());
  // Deleting from the highest index down leaves nothing to shift.
  two.reset();
  one.reset();
  zero.reset();
}

TEST_F(WayPointObjectTest, DeletingAcrossAGapShiftsTheGapAndRenamesOnlyRealWaypoints) {
  const std::vector<std::string> records = ChainRecords();
  // Entering index 2 with entry 1 empty brings the count to 3, so the count covers the gap.
  auto zero = LoadRecord(records[0]);
  auto two = LoadRecord(records[2]);
  ASSERT_EQ(WayPointObject::wayPointCount, 3);
  // Deleting entry 0 shifts the gap down into entry 0 and the waypoint from 2 into 1; only that
  // real waypoint is renamed.
  zero.reset();
  EXPECT_EQ(WayPointObject::wayPointCount, 2);
  EXPECT_EQ(WayPointObject::wayPointTable[0], nullptr);
  EXPECT_EQ(WayPointObject::wayPointTable[1], two.get());
  EXPECT_EQ(WayPointObject::wayPointTable[2], nullptr);
  EXPECT_EQ(two->GetIndex(), 1);
  EXPECT_STREQ(two->GetName(), "Way Point 1");
  two.reset();
  // Entry 0 stays empty and counted, as a gap left by a loaded scene does.
  EXPECT_EQ(WayPointObject::wayPointCount, 1);
  // The gap keeps one entry counted after both deletions, so the count is zeroed here for
  // TearDown.
  WayPointObject::wayPointCount = 0;
}

// Sizes include the six leading bytes; Load must consume the rest exactly to the end, and saving
// the loaded copy must reproduce every byte.
TEST_F(WayPointObjectTest, RecordSizesAndByteExactRoundTrips) {
  auto waypoint = Place(0, 0, 0);
  auto second = Place(1, 2, 3);
  RecordWriter out;
  second->Save(out);
  EXPECT_EQ(out.Size(), 137u);  // "Way Point 1", a 34-character path
  EXPECT_EQ(out.Bytes()[0], 8);
  RecordReader in(out.Bytes().data() + 6, out.Size() - 6);
  second.reset();
  WayPointObject loaded;
  ASSERT_TRUE(loaded.Load(in));
  EXPECT_TRUE(in.AtEnd());
  RecordWriter again;
  loaded.Save(again);
  EXPECT_EQ(again.Bytes(), out.Bytes());

  // The starting point object is held to the same round trip.
  StartingPointObject start;
  RecordWriter startOut;
  start.Save(startOut);
  EXPECT_EQ(startOut.Size(), 115u);
  EXPECT_EQ(startOut.Bytes()[0], 7);
  RecordReader startIn(startOut.Bytes().data() + 6, startOut.Size() - 6);
  StartingPointObject startLoaded;
  ASSERT_TRUE(startLoaded.Load(startIn));
  RecordWriter startAgain;
  startLoaded.Save(startAgain);
  EXPECT_EQ(startAgain.Bytes(), startOut.Bytes());
}

TEST_F(WayPointObjectTest, DamagedRecordsAreRefusedWithoutEnteringTheTable) {
  auto waypoint = Place(0, 0, 0);
  RecordWriter out;
  waypoint->Save(out);
  const std::string body = out.Bytes().substr(6);
  waypoint.reset();
  // Every truncation of the body, the empty one included, must fail Load and leave the table
  // untouched.
  for (size_t length = 0; length < body.size(); ++length) {
    RecordReader in(body.data(), length);
    WayPointObject loaded;
    EXPECT_FALSE(loaded.Load(in)) << length;
    EXPECT_EQ(WayPointObject::wayPointCount, 0);
  }
  // A model path with no NUL inside its 300-byte field.
  RecordWriter longPath;
  waypoint = std::make_unique<WayPointObject>();
  // Writes only the base object's fields, then a 300-character path filling its field without a
  // NUL, then the remaining fields as zeros.
  waypoint->BaseObject::Save(longPath);
  waypoint.reset();
  const std::string path(300, 'x');
  longPath.CString(path.c_str());
  longPath.U16(0);
  longPath.U32(0);
  for (int i = 0; i < 6; ++i) longPath.F32(0);
  RecordReader in(longPath.Bytes().data(), longPath.Size());
  WayPointObject loaded;
  EXPECT_FALSE(loaded.Load(in));
  EXPECT_EQ(WayPointObject::wayPointCount, 0);
}

// Bytes after the fields are not the waypoint's: it loads and enters the table all the same.
TEST_F(WayPointObjectTest, ARecordWithBytesLeftOverEntersButNotAnIndexedSceneObject) {
  const std::vector<std::string> records = ChainRecords();
  auto two = LoadRecord(records[2]);
  std::string notInScene = records[1];
  notInScene[6 + 11 + 53] = 0;  // the low byte of the sceneObject flag after "Way Point 1"
  {
    RecordReader in(notInScene.data() + 6, notInScene.size() - 6);
    WayPointObject refused;
    // Clearing that flag makes Load refuse the record, so entry 1 stays empty.
    EXPECT_FALSE(refused.Load(in));
  }
  EXPECT_EQ(WayPointObject::wayPointTable[1], nullptr);
  // The record with one extra NUL byte still loads and fills entry 1, leaving two at index 2 with
  // its name unchanged.
  auto kept = LoadRecord(records[1] + '\0');
  EXPECT_EQ(WayPointObject::wayPointTable[1], kept.get());
  EXPECT_EQ(WayPointObject::wayPointTable[2], two.get());
  EXPECT_EQ(two->GetIndex(), 2);
  EXPECT_STREQ(two->GetName(), "Way Point 2");
  two.reset();
  kept.reset();
  // Entry 0 was never filled, so the count stays at one after both deletions and is zeroed for
  // TearDown.
  WayPointObject::wayPointCount = 0;
}
