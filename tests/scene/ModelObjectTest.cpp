#include "scene/ModelObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ModelVertex.h"
#include "platform/gfx/VertexBuffer.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "tests/scene/ModelFixture.h"
#include "tests/scene/TestServices.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

void ExpectNear(const Vector3& got, float x, float y, float z, const char* what) {
  EXPECT_NEAR(got.x, x, 1e-4) << what;
  EXPECT_NEAR(got.y, y, 1e-4) << what;
  EXPECT_NEAR(got.z, z, 1e-4) << what;
}

std::string Record(ModelObject& object) {
  RecordWriter out;
  object.Save(out);
  return out.Bytes();
}

// Loads the body of a type-1 record into a new object; null when it is refused.
std::unique_ptr<ModelObject> Load(const std::string& record) {
  RecordReader in(record.data() + 6, record.size() - 6);
  auto object = std::make_unique<ModelObject>();
  if (!object->Load(in)) return nullptr;
  EXPECT_TRUE(in.AtEnd());
  return object;
}

// A model object with a hand-made model part: mesh 0 a textured triangle pair, mesh 1 an
// untextured triangle; swapped in so that it has world data.
std::unique_ptr<ModelObject> HandMade() {
  auto object = std::make_unique<ModelObject>();
  object->SetName("Chair");
  model_fixture::FillModel(object.get(), {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                                          {{0, 0, 2}, {0, 1, 2}, {1, 0, 2}}});
  object->texId[0] = 3;
  object->texName[0] = "c:\\Pelloq\\Dravik\\textures\\stone.bmp";
  object->uv[1].clear();  // untextured, as the loader leaves it
  object->SwapIn();
  return object;
}

class ModelObjectTest : public testing::Test {
 protected:
  TestServices services{true};
  testing_support::MessageBoxRecorder boxes;
};

}  // namespace

TEST_F(ModelObjectTest, PlacementCentresTheTransformNotTheModel) {
  ModelObject object;
  object.LoadModel(model_fixture::WriteBox("span246.j", {0, 0, 0}, {2, 4, 6}).c_str());
  ASSERT_TRUE(object.loaded);
  object.SetPosition(Vector3(10, 0, 0), false);
  ExpectNear(object.GetAABB()->GetMin(), 9, -2, -3, "world min");
  ExpectNear(object.GetAABB()->GetMax(), 11, 2, 3, "world max");
  ExpectNear(object.GetSphere()->GetCentre(), 10, 0, 0, "sphere");
  // The model part keeps its own coordinates.
  bool found = false;
  for (const Vector3& v : object.verts[0]) found |= v.x == 2 && v.y == 4 && v.z == 6;
  EXPECT_TRUE(found);

  object.SetRotation(0, 3.14159265f / 2, 0);
  // Model vertex (2, 2, 3) lies (1, 0, 0) from the centre; find its world image.
  Vector3 image(0, 0, 0);
  for (size_t k = 0; k < object.GetWorldMesh().vertices.size(); ++k) {
    if (object.verts[0][k].x == 2 && object.verts[0][k].y == 4 && object.verts[0][k].z == 6) {
      image = object.GetWorldMesh().vertices[k];
    }
  }
  // (2, 4, 6) is (1, 2, 3) from the centre; turned about y it goes to (10 + 3, 2, -1).
  ExpectNear(image, 13, 2, -1, "turned corner");
}

TEST_F(ModelObjectTest, TheProxyFollowsMovesTurnsAndScalesButNotGroupTurns) {
  auto object = HandMade();
  object->ResetPhysicsModel();
  EXPECT_EQ(object->GetPhysics().GetVertexCount(), 7);  // 9 corners, two of them repeated
  object->SetPosition(Vector3(1, 0, 0), true);
  object->SetPosition(Vector3(1, 0, 0), true);
  EXPECT_EQ(object->GetPhysics().GetPosition().x, 2);
  object->SetGroupRotation(0, 1, 0);
  EXPECT_EQ(object->GetPhysics().GetRotation().y, 0);
  object->SetRotation(0, 0.5f, 0);
  EXPECT_EQ(object->GetPhysics().GetRotation().y, 0.5f);
  object->SetScale(Vector3(1, 1, 1), true);
  EXPECT_EQ(object->GetPhysics().GetScale().x, 2);
}

TEST_F(ModelObjectTest, RecordSizeAndByteExactRoundTripThroughLoadAndClone) {
  auto object = std::make_unique<ModelObject>();
  object->SetName("Table");
  model_fixture::FillModel(object.get(), {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}});
  object->SwapIn();
  const std::string record = Record(*object);
  EXPECT_EQ(record.size(), 210u + 64);  // 6 + 60 + P + 24 + 12 + 24 + 72 + 12
  EXPECT_EQ(record[0], 1);

  auto made = HandMade();
  made->ResetPhysicsModel();
  const std::string full = Record(*made);
  auto loaded = Load(full);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Record(*loaded), full);
  BaseObject* copy = nullptr;
  loaded->Clone(&copy, false);
  ASSERT_TRUE(copy);
  copy->SwapIn();
  EXPECT_EQ(Record(*static_cast<ModelObject*>(copy)), full);
  delete copy;
}

// A mesh may name an empty texture file (flag 1 and a lone NUL); that is not "no name", and
// both re-save as they were read, through a load and a clone.
TEST_F(ModelObjectTest, AnEmptyTextureNameAndNoNameEachReSaveAsRead) {
  auto object = HandMade();
  const std::string unnamed = Record(*object);
  object->texName[1] = "";
  const std::string emptyNamed = Record(*object);
  EXPECT_EQ(emptyNamed.size(), unnamed.size() + 1);
  for (const std::string* record : {&unnamed, &emptyNamed}) {
    auto loaded = Load(*record);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->texName[1].has_value(), record == &emptyNamed);
    EXPECT_EQ(Record(*loaded), *record);
    BaseObject* copy = nullptr;
    loaded->Clone(&copy, false);
    copy->SwapIn();
    EXPECT_EQ(Record(*static_cast<ModelObject*>(copy)), *record);
    delete copy;
  }
}

TEST_F(ModelObjectTest, CloneLeavesAnUntexturedMeshWithoutCoordinatesAndKeepsColours) {
  auto object = HandMade();
  Vector3* position;
  uint32_t* colour;
  Vector3* normal;
  object->ResetVertexCursor();
  int count = 0;
  while (object->NextVertex(&position, &colour, &normal)) *colour = 0xFF000000u + static_cast<uint32_t>(count++);
  EXPECT_EQ(count, 9);
  BaseObject* copy = nullptr;
  object->Clone(&copy, false);
  ModelObject* clone = static_cast<ModelObject*>(copy);
  EXPECT_TRUE(clone->uv[1].empty());
  EXPECT_FALSE(clone->uv[0].empty());
  EXPECT_TRUE(clone->GetWorldMesh().Empty());
  EXPECT_EQ(clone->GetColours(), object->GetColours());
  EXPECT_FALSE(clone->loaded);
  clone->SwapIn();
  EXPECT_EQ(clone->GetColours()[8], 0xFF000008u);
  // The untextured mesh writes zeros for its coordinates.
  const std::string record = Record(*clone);
  const size_t lastVertex = record.size() - 12 - 24;
  for (size_t i = lastVertex + 12; i < lastVertex + 24; ++i) EXPECT_EQ(record[i], 0) << i;
  delete copy;
}

// A mesh whose texture got no id (no texture table, or a full one) still has coordinates: a
// copy (an undo, a paste) keeps them, and saves as the original does.
TEST_F(ModelObjectTest, ACopyKeepsTheCoordinatesOfAMeshWhoseTextureHasNoId) {
  auto object = HandMade();
  object->texId[0] = 0;
  const std::string record = Record(*object);
  BaseObject* copy = nullptr;
  object->Clone(&copy, false);
  copy->SwapIn();
  EXPECT_EQ(Record(*static_cast<ModelObject*>(copy)), record);
  delete copy;
}

TEST_F(ModelObjectTest, MatrixFramesRoundTripAndAMeshWithoutFramesGetsTheIdentity) {
  auto object = std::make_unique<ModelObject>();
  object->SetName("Lamp1");
  model_fixture::FillModel(object.get(), {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}});
  object->meshType[0] = Model::kMatrixFrames;
  object->numFrames[0] = 4;
  object->tm[0].resize(5);
  for (size_t k = 0; k < 5; ++k) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) object->tm[0][k].m[r][c] = static_cast<double>(k * 12 + static_cast<size_t>(r * 4 + c));
    }
  }
  object->SwapIn();
  const std::string record = Record(*object);
  EXPECT_EQ(record.size(), 210u + 64 + 192);
  auto loaded = Load(record);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->tm[0].size(), 4u);
  EXPECT_EQ(Record(*loaded), record);

  object->numFrames[0] = 0;
  object->tm[0].clear();
  auto noFrames = Load(Record(*object));
  ASSERT_TRUE(noFrames);
  ASSERT_EQ(noFrames->tm[0].size(), 1u);
  EXPECT_EQ(noFrames->tm[0][0].m[0][0], 1);
  EXPECT_EQ(noFrames->tm[0][0].m[0][3], 0);
  EXPECT_EQ(noFrames->numFrames[0], 0);
}

namespace {

void PutI32(std::string* bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

void PutF32(std::string* bytes, size_t offset, float value) {
  int32_t bits;
  std::memcpy(&bits, &value, 4);
  PutI32(bytes, offset, bits);
}

}  // namespace

TEST_F(ModelObjectTest, MalformedRecordsAreRefused) {
  auto made = HandMade();
  const std::string good = Record(*made);
  const size_t counts = 6 + 60 + 64;  // head, "Chair" body, empty proxy
  const size_t mesh0 = counts + 24 + 4 * 9;
  const size_t name0 = mesh0 + 24;
  const size_t faces0 = name0 + 36 + 24 * 6;
  auto with = [&](size_t offset, int32_t value) {
    std::string bytes = good;
    PutI32(&bytes, offset, value);
    return bytes;
  };
  std::string faceBeyond = good;
  PutF32(&faceBeyond, faces0 + 4, 6.0f);  // vertex 6 belongs to mesh 1
  std::string faceNaN = good;
  PutF32(&faceNaN, faces0, std::nanf(""));
  std::string nameWithoutNul = good;
  std::memset(&nameWithoutNul[name0], 'x', 36);
  std::string longName = good.substr(0, name0) + std::string(100, 'y') + good.substr(name0 + 35);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"mesh count over 50", with(counts + 12, 50)},
      {"last mesh below -1", with(counts + 12, -2)},
      {"negative vertex total", with(counts, -1)},
      {"huge vertex total", with(counts, 0x7FFFFFF0)},
      {"vertex total not the sum", with(counts, 8)},
      {"face total not the sum", with(counts + 4, 2)},
      {"negative vertex count", with(mesh0 + 4, -6)},
      {"huge face count", with(mesh0 + 8, 0x40000000)},
      {"negative frame count", with(mesh0 + 12, -1)},
      {"name flag 2", with(mesh0 + 20, 2)},
      {"face index in another mesh", faceBeyond},
      {"face index NaN", faceNaN},
      {"texture name without NUL", nameWithoutNul},
      {"texture name longer than its field", longName},
      {"not indexed", with(62, 0x10000)},  // the u16 flags indexed, sceneObject
      {"not a scene object", with(62, 1)},
      {"proxy vertex count negative", with(66, -1)},
      {"proxy index count not a multiple of 3", with(70, 1)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Load(c.bytes)) << c.what;
  }
  for (size_t length = 6; length < good.size(); ++length) {
    EXPECT_FALSE(Load(good.substr(0, length))) << length;
  }
}

TEST_F(ModelObjectTest, AModelThatFailsToLoadIsNeverUsed) {
  ModelObject object;
  object.LoadModel("c:\\Pelloq\\Dravik\\models\\nothing.j");
  EXPECT_FALSE(object.loaded);
  EXPECT_GT(object.GetAABB()->GetMin().x, object.GetAABB()->GetMax().x);
  object.SetPosition(Vector3(1, 2, 3), true);
  object.SetRotation(1, 0, 0);
  object.UploadColours();
  object.SwapOut();
  object.SwapIn();
  EXPECT_FALSE(object.loaded);
  Vector3 hit;
  EXPECT_FALSE(object.IntersectRay(Vector3(0, 0, 0), Vector3(1, 0, 0), &hit));
}

TEST_F(ModelObjectTest, ASwapInThatCannotMakeItsBuffersLeavesTheObjectUndrawn) {
  auto object = HandMade();
  ASSERT_TRUE(object->loaded);
  TestServices noDevice{false};
  object->SwapIn();
  EXPECT_FALSE(object->loaded);
  EXPECT_EQ(object->vb, nullptr);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "Failed Vertex Buffer");
  EXPECT_EQ(boxes.boxes()[1].text, "Failed Index Buffer");
}

namespace {

// The diffuse colour of every vertex in the object's vertex buffer.
std::vector<uint32_t> BufferColours(ModelObject& object) {
  std::vector<uint32_t> colours;
  ModelVertex* vertices = nullptr;
  if (!object.vb || gfx::Failed(object.vb->Lock(0, 0, &vertices, 0))) return colours;
  for (int k = 0; k < object.totalVerts; ++k) colours.push_back(vertices[k].diffuse);
  object.vb->Unlock();
  return colours;
}

// Each way an object comes back with its buffer rebuilt: swapped out and in (undo and redo of
// a placing or a delete), a clone swapped in (undo of an edit, paste) and its record read (a
// scene file). `keep` owns a new object.
struct WayBack {
  const char* what;
  ModelObject* (*back)(ModelObject& object, std::unique_ptr<ModelObject>& keep);
};

const WayBack kWaysBack[] = {
    {"swapped out and in",
     [](ModelObject& object, std::unique_ptr<ModelObject>&) {
       object.SwapOut();
       object.SwapIn();
       return &object;
     }},
    {"a clone swapped in",
     [](ModelObject& object, std::unique_ptr<ModelObject>& keep) {
       BaseObject* copy = nullptr;
       object.Clone(&copy, false);
       keep.reset(static_cast<ModelObject*>(copy));
       keep->SwapIn();
       return keep.get();
     }},
    {"its record read",
     [](ModelObject& object, std::unique_ptr<ModelObject>& keep) {
       keep = Load(Record(object));
       return keep.get();
     }},
};

// The colours `object` is drawn and saved with after each way back, and whether it holds
// them as baked ones.
void ExpectEveryWayBackGives(ModelObject& object, const std::vector<uint32_t>& drawn,
                             const std::vector<uint32_t>& held, bool baked) {
  for (const WayBack& way : kWaysBack) {
    std::unique_ptr<ModelObject> keep;
    ModelObject* back = way.back(object, keep);
    ASSERT_NE(back, nullptr) << way.what;
    EXPECT_EQ(BufferColours(*back), drawn) << way.what;
    EXPECT_EQ(back->GetColours(), held) << way.what;
    EXPECT_EQ(back->HasVertexColours(), baked) << way.what;
  }
}

void Bake(ModelObject& object, const std::vector<uint32_t>& colours) {
  Vector3* position;
  uint32_t* colour;
  Vector3* normal;
  object.ResetVertexCursor();
  for (size_t k = 0; object.NextVertex(&position, &colour, &normal); ++k) *colour = colours[k];
}

}  // namespace

// Before a bake the buffer holds what the model's own load writes (white under the texture,
// red without one), so that the object is drawn as placed whichever way it comes back; after
// a bake the baked colours, likewise.
TEST_F(ModelObjectTest, LoadedColoursUntilABakeThenTheBakedOnesWhicheverWayTheObjectComesBack) {
  auto object = HandMade();
  ASSERT_TRUE(object->loaded);
  std::vector<uint32_t> loaded(6, 0x77FFFFFFu);
  loaded.insert(loaded.end(), 3, 0x77FF0000u);
  EXPECT_EQ(BufferColours(*object), loaded);
  ExpectEveryWayBackGives(*object, loaded, loaded, false);

  std::vector<uint32_t> baked;
  for (uint32_t k = 0; k < 9; ++k) baked.push_back(0xFF204060u + k);
  Bake(*object, baked);
  object->UploadColours();
  EXPECT_EQ(BufferColours(*object), baked);
  ExpectEveryWayBackGives(*object, baked, baked, true);
}

// A record whose colours were never uploaded (a file saved before colours were kept, all red)
// is drawn as the model loads, and keeps its colours as read, so that it saves as it was.
TEST_F(ModelObjectTest, ColoursThatWereNeverUploadedAreKeptButNotDrawn) {
  auto object = HandMade();
  const std::vector<uint32_t> red(9, 0x77FF0000u);
  Bake(*object, red);
  std::vector<uint32_t> loaded(6, 0x77FFFFFFu);
  loaded.insert(loaded.end(), 3, 0x77FF0000u);
  ExpectEveryWayBackGives(*object, loaded, red, false);
  const std::string record = Record(*object);
  EXPECT_EQ(Record(*Load(record)), record);
}
