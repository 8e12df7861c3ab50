/*
 * EntityObject is tested by loading small box and triangle models written by model_fixture, then
 * checking how the model is centred, how the world box, sphere and mesh follow position only, how
 * rays and normals behave, what a failed load leaves and what Save and Render produce.
 * ScaledEntity reaches the protected scale, centre offset and model path, and the fixture's
 * recorder collects any message boxes a test raises.
 */
#include "scene/EntityObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "geometry/RecordWriter.h"
#include "tests/scene/ModelFixture.h"
#include "tests/scene/TestServices.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

// An entity of a given scale (the kinds fix theirs in their constructors).
class ScaledEntity : public EntityObject {
 public:
  // Sets the protected scale directly, before any model is loaded.
  explicit ScaledEntity(float s) { scale = Vector3(s, s, s); }
  Vector3 GetCentreOffset() const { return centreOffset; }
  void UsePath(const char* path) { SetModelPath(path); }
};

void ExpectBox(const Vector3& min, const Vector3& max, float lo, float hi, const char* what) {
  for (float v : {min.x, min.y, min.z}) EXPECT_NEAR(v, lo, 1e-5) << what;
  for (float v : {max.x, max.y, max.z}) EXPECT_NEAR(v, hi, 1e-5) << what;
}

// One box over the vertices of meshes 0 through lastMesh, in the model's own frame before
// placement.
void ModelSpan(const Model& model, Vector3* min, Vector3* max) {
  AABB box;
  for (int m = 0; m <= model.lastMesh; ++m) {
    for (const Vector3& v : model.verts[m]) box.AddPoint(v.x, v.y, v.z);
  }
  box.Compute();
  *min = box.GetMin();
  *max = box.GetMax();
}

class EntityObjectTest : public testing::Test {
 protected:
  TestServices services{true};
  testing_support::MessageBoxRecorder boxes;
};

}  // namespace

TEST_F(EntityObjectTest, LoadingCentresTheModelOnItsSphereForScaleOneAndShiftsItOtherwise) {
  const std::string path = model_fixture::WriteBox("span02.j", {0, 0, 0}, {2, 2, 2});
  struct Case {
    float scale;
    Vector3 position;
    float modelLo, modelHi, worldLo, worldHi;
  } cases[] = {{1, {10, 0, 0}, -1, 1, -1, 1}, {0.5f, {0, 0, 0}, -0.5f, 1.5f, -0.25f, 0.75f}};
  for (const Case& c : cases) {
    ScaledEntity entity(c.scale);
    entity.SetPosition(c.position, false);
    entity.LoadModelFile(path.c_str());
    ASSERT_TRUE(entity.loaded);
    Vector3 min, max;
    ModelSpan(entity, &min, &max);
    ExpectBox(min, max, c.modelLo, c.modelHi, "model part");
    const Vector3 shift = c.position;
    ExpectBox(entity.GetAABB()->GetMin() - shift, entity.GetAABB()->GetMax() - shift, c.worldLo, c.worldHi, "world");
    EXPECT_EQ(entity.GetCentreOffset().x, 0);
    EXPECT_EQ(entity.GetSphere()->GetCentre().x, c.position.x);
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EntityObjectTest, FollowsPositionButNeverTurnsOrScales) {
  ScaledEntity entity(1);
  entity.LoadModelFile(model_fixture::WriteBox("span02.j", {0, 0, 0}, {2, 2, 2}).c_str());
  entity.SetRotation(1, 2, 3);
  entity.SetGroupRotation(1, 2, 3);
  entity.SetScale(Vector3(5, 5, 5), false);
  EXPECT_EQ(entity.GetRotation().x, 0);
  EXPECT_EQ(entity.GetScale().x, 1);
  // A true second argument adds to the position, so two calls give (2, 4, 6): the -1..1 model
  // spans y 3..5 and z 5..7, and vertex 0 at x -1 ends at x 1.
  entity.SetPosition(Vector3(1, 2, 3), true);
  entity.SetPosition(Vector3(1, 2, 3), true);
  EXPECT_NEAR(entity.GetAABB()->GetMin().y, 3, 1e-5);
  EXPECT_NEAR(entity.GetAABB()->GetMax().z, 7, 1e-5);
  EXPECT_NEAR(entity.GetWorldMesh().vertices[0].x, 1, 1e-5);
}

TEST_F(EntityObjectTest, RayReportsTheFirstFaceInFaceOrderNotTheNearest) {
  // Two triangles facing -z: the far one (z = 5) first, the near one (z = 1) second.
  const std::vector<Vector3> vertices = {{-1, -1, 5}, {0, 1, 5}, {1, -1, 5}, {-1, -1, 1}, {0, 1, 1}, {1, -1, 1}};
  ScaledEntity entity(1);
  entity.LoadModelFile(model_fixture::WriteModel("twofaces.j", vertices, {0, 1, 2, 3, 4, 5}).c_str());
  // Centred on the sphere: the far face now lies at z = 2, the near one at z = -2.
  Vector3 hit;
  ASSERT_TRUE(entity.IntersectRay(Vector3(0, 0, -10), Vector3(0, 0, 1), &hit));
  EXPECT_NEAR(hit.z, 2, 1e-4);
  // At x = y = 5 the ray passes outside both triangles.
  EXPECT_FALSE(entity.TestRay(Vector3(5, 5, -10), Vector3(0, 0, 1)));
}

// The second triangle's corners all lie on the line y = 0, z = 1, so its zero area gives its three
// vertex normals exactly zero, while the first triangle's normal lies along z.
TEST_F(EntityObjectTest, AFaceOfZeroAreaGetsTheZeroNormal) {
  const std::vector<Vector3> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}};
  ScaledEntity entity(1);
  entity.LoadModelFile(model_fixture::WriteModel("flat.j", vertices, {0, 1, 2, 3, 4, 5}).c_str());
  const WorldMesh& world = entity.GetWorldMesh();
  ASSERT_EQ(world.normals.size(), 6u);
  EXPECT_NEAR(std::fabs(world.normals[0].z), 1, 1e-6);
  for (size_t k = 3; k < 6; ++k) {
    EXPECT_EQ(world.normals[k].x, 0);
    EXPECT_EQ(world.normals[k].y, 0);
    EXPECT_EQ(world.normals[k].z, 0);
  }
}

// A missing file clears loaded, leaves no faces and an inverted box whose min exceeds its max,
// keeps rays from hitting even after moving, and raises at least one message box.
TEST_F(EntityObjectTest, AModelThatFailsToLoadLeavesNoGeometryAndAnEmptyBox) {
  ScaledEntity entity(1);
  entity.SetPosition(Vector3(1, 1, 1), false);
  entity.LoadModelFile("c:\\Pelloq\\Dravik\\models\\missing.j");
  EXPECT_FALSE(entity.loaded);
  EXPECT_EQ(entity.GetFaceCount(), 0);
  EXPECT_GT(entity.GetAABB()->GetMin().x, entity.GetAABB()->GetMax().x);
  entity.SetPosition(Vector3(1, 1, 1), true);
  Vector3 hit;
  EXPECT_FALSE(entity.IntersectRay(Vector3(0, 0, 0), Vector3(1, 1, 1), &hit));
  EXPECT_FALSE(boxes.boxes().empty());
}

// The body's size is set by the four-character name and the given path, and its last byte is a
// NUL.
TEST_F(EntityObjectTest, BodyIsNinetyFiveBytesForAFourCharacterName) {
  ScaledEntity entity(1);
  entity.SetName("Bulb");
  entity.UsePath("c:\\Pelloq\\Dravik\\models\\lightbulb.j");
  RecordWriter out;
  entity.Save(out);
  EXPECT_EQ(out.Size(), 95u);
  EXPECT_EQ(out.Bytes().back(), '\0');
}

// Stage 0 is disabled before each frame so the check sees what Render itself leaves behind,
// modulate, for both the plain and the selected drawing.
TEST_F(EntityObjectTest, DrawingLeavesStageZeroModulatingWhetherSelectedOrNot) {
  ScaledEntity entity(1);
  entity.LoadModelFile(model_fixture::WriteBox("span02.j", {0, 0, 0}, {2, 2, 2}).c_str());
  gfx::Device* device = services.GetDevice();
  for (bool selected : {false, true}) {
    if (selected) entity.Select(false);
    device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
    ASSERT_TRUE(services.Frame(Vector3(0, 0, -10), Vector3(0, 0, 0), 0xFF000000, [&] { entity.Render(nullptr, nullptr); }));
    uint32_t op = 0;
    device->GetTextureStageState(0, gfx::TSS_COLOROP, &op);
    EXPECT_EQ(op, gfx::TOP_MODULATE) << selected;
  }
}
