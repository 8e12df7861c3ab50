#include "simulator/SimObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "simulator/SimInterface.h"
#include "tests/simulator/ObjectRecords.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestDrives.h"

namespace {

using Point = ObjectRecords::Point;

// Reads a record written by `write` into the object; the reader must end where the record does.
template <typename Write>
bool Read(SimObject& object, bool modelRecord, Write write) {
  RecordWriter record;
  write(record);
  RecordReader body(record.Bytes().data() + 6, record.Size() - 6);
  const bool ok = modelRecord ? object.LoadFromRecord(body) : object.LoadModelObject(body);
  if (ok) {
    EXPECT_TRUE(body.AtEnd());
  }
  return ok;
}

void ExpectNear(const Vector3& v, const Point& p) {
  EXPECT_NEAR(v.x, p[0], 1e-4);
  EXPECT_NEAR(v.y, p[1], 1e-4);
  EXPECT_NEAR(v.z, p[2], 1e-4);
}

class SimObjectTest : public ::testing::Test {
 protected:
  SimObjectTest() { testing_support::ResetDrives(); }
  testing_support::MessageBoxRecorder boxes;
  SimInterface world;
};

}  // namespace

TEST_F(SimObjectTest, AModelRecordStandsWhereItsCoordinatesPutItWhateverItsPose) {
  ObjectRecords::Model model = ObjectRecords::BoxModel({0, 0, 0}, {1, 1, 1});
  model.position = {100, 0, 100};
  model.rotation = {0, 1.5f, 0};
  model.hullPosition = {5, 0, 5};
  model.hullScale = {2, 1, 1};
  model.meshes.push_back(model.meshes[0]);
  for (Point& face : model.meshes[1].faces) {
    for (float& index : face) index += 8;  // faces count from the object's first vertex
  }
  SimObject object;
  ASSERT_TRUE(Read(object, true, [&](RecordWriter& out) { ObjectRecords::WriteModel(out, model); }));
  EXPECT_STREQ(object.GetName(), "Crate");
  ExpectNear(object.GetPosition(), {0, 0, 0});
  ExpectNear(object.GetRotation(), {0, 0, 0});
  // The hull is baked by its own scale and position; the box is its world bounds.
  ExpectNear(object.GetBox().GetMin(), {5, 0, 5});
  ExpectNear(object.GetBox().GetMax(), {7, 1, 6});
  ASSERT_EQ(object.Meshes().size(), 2u);
  EXPECT_EQ(object.Positions().size(), 16u);
  EXPECT_EQ(object.Indices()[36], 8);
  for (const SimObject::HullVertex& v : object.HullVertices()) EXPECT_EQ(v.colour >> 24, 0x7Fu);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(SimObjectTest, FaceNormalsGoToTheirCornersAndDegenerateFacesGiveZero) {
  ObjectRecords::Model model;
  ObjectRecords::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0.00005f, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 2, 0}};
  mesh.faces = {
      {0, 2, 1},  // flat on the floor, facing up
      {4, 5, 6},  // upright, facing +z
      {0, 3, 2},  // two corners within 0.0001: zero
      {5, 4, 1},  // three distinct corners on one line: zero, not NaN
  };
  model.meshes = {mesh};
  SimObject object;
  ASSERT_TRUE(Read(object, true, [&](RecordWriter& out) { ObjectRecords::WriteModel(out, model); }));
  const std::vector<Vector3>& normals = object.Normals();
  ExpectNear(normals[2], {0, 0, 0});  // the degenerate face named it last
  ExpectNear(normals[3], {0, 0, 0});
  ExpectNear(normals[6], {0, 0, 1});
  // Vertices 4 and 5 were named by the upright face, then by the collinear one.
  for (int i : {1, 4, 5}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(std::isnan(normals[size_t(i)].x) || std::isnan(normals[size_t(i)].y));
    ExpectNear(normals[size_t(i)], {0, 0, 0});
  }
  model.meshes[0].faces = {{0, 2, 1}, {4, 5, 6}};
  SimObject later;
  ASSERT_TRUE(Read(later, true, [&](RecordWriter& out) { ObjectRecords::WriteModel(out, model); }));
  ExpectNear(later.Normals()[0], {0, 1, 0});
  ExpectNear(later.Normals()[5], {0, 0, 1});
}

TEST_F(SimObjectTest, ALongNameIsCutAndTheRestOfTheRecordReadOn) {
  ObjectRecords::Model model = ObjectRecords::BoxModel({0, 0, 0}, {1, 1, 1});
  model.name = std::string(300, 'n');
  SimObject object;
  ASSERT_TRUE(Read(object, true, [&](RecordWriter& out) { ObjectRecords::WriteModel(out, model); }));
  EXPECT_EQ(std::string(object.GetName()), std::string(SimObject::kNameSize - 1, 'n'));
  EXPECT_EQ(object.HullPoints().size(), 8u);
}

TEST_F(SimObjectTest, AStartingPointTakesItsModelCentredAndItsBoxWhereItStands) {
  testing_support::WriteBytes("c:\\Pelloq\\Dravik\\models\\two.j",
                              "Tindercap 0.01\nA {\n  Geometry {\n    3;\n    0.0, 0.0, 0.0;\n    2.0, 0.0, 0.0;\n"
                              "    0.0, 0.0, 2.0;\n    1;\n    0, 1, 2;\n  }\n}\nB {\n  Geometry {\n    3;\n"
                              "    0.0, 0.0, 0.0;\n    2.0, 0.0, 2.0;\n    0.0, 0.0, 2.0;\n    1;\n    0, 1, 2;\n  }\n}\n");
  SimObject object;
  ASSERT_TRUE(Read(object, false, [](RecordWriter& out) {
    ObjectRecords::WriteStart(out, {10, 0, 5}, "c:\\Pelloq\\Dravik\\models\\two.j");
  }));
  EXPECT_EQ(object.GetKind(), SimObject::kModelFile);
  ASSERT_EQ(object.Meshes().size(), 2u);
  EXPECT_EQ(object.Indices(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
  // Model positions are (x, z, -y) of the file's: the two triangles span x 0..2, y 0..2,
  // centred on their sphere, then moved to the starting point.
  ExpectNear(object.GetBox().GetMin(), {9, -1, 5});
  ExpectNear(object.GetBox().GetMax(), {11, 1, 5});
  EXPECT_TRUE(boxes.texts().empty());

  SimObject missing;
  ASSERT_TRUE(Read(missing, false, [](RecordWriter& out) {
    ObjectRecords::WriteStart(out, {10, 0, 5}, "c:\\Pelloq\\Dravik\\models\\none.j");
  }));
  EXPECT_TRUE(missing.Meshes().empty());
  ExpectNear(missing.GetBox().GetMin(), {10, 0, 5});
  ExpectNear(missing.GetBox().GetMax(), {10, 0, 5});
  EXPECT_EQ(boxes.texts().size(), 1u);  // the model loader's own message
}
