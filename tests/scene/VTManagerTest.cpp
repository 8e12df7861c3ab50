/*
 * Checks how the vertex queue turns queued objects into triangles. AddToBucket queues an object,
 * and Fill renders each queued object through its Render into a vertex buffer, counting triangles.
 * A full buffer limits how many quads are kept, and Render without a buffer drains the queue. Also
 * checks where the insert marker's box and sphere land and that the marker draws nothing.
 */
#include "scene/VTManager.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/ModelVertex.h"
#include "scene/InsertObjectBox.h"
#include "scene/OctTree.h"
#include "tests/scene/SceneFixture.h"

namespace {

// An object that counts its renderings and appends one quad each time.
class QuadObject : public BaseObject {
 public:
  // Each call adds one quad, two triangles and six vertices.
  void Render(void** cursor, int* triangleCount) override {
    ++renders;
    InsertObjectBox::AddQuad(cursor, triangleCount, Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0),
                             Vector3(0, 1, 0), 0x80FFFFFF);
  }
  int renders = 0;
};

class VTManagerTest : public SceneFixture {
 protected:
  // Fills the queue into a buffer of `vertices` vertices; returns the triangle count.
  static int FillInto(std::vector<ModelVertex>* buffer) {
    void* cursor = buffer->data();
    int triangles = 0;
    theVTManager.Fill(&cursor, &triangles, buffer->data() + buffer->size());
    return triangles;
  }
};

// Five queue calls give only two renders, so only two of these bucket numbers are taken.
TEST_F(VTManagerTest, QueuedObjectsDrawAsOftenAsQueuedAndTheQueueEmpties) {
  QuadObject object;
  theVTManager.AddToBucket(0, &object);
  theVTManager.AddToBucket(1, &object);
  theVTManager.AddToBucket(7, &object);
  theVTManager.AddToBucket(100, &object);
  theVTManager.AddToBucket(-1, &object);
  // Sixty vertices hold ten quads, so the buffer never limits this test.
  std::vector<ModelVertex> buffer(60);
  EXPECT_EQ(FillInto(&buffer), 4);
  EXPECT_EQ(object.renders, 2);
  for (int bucket = 0; bucket < VTManager::kBuckets; ++bucket) EXPECT_EQ(theVTManager.QueuedCount(bucket), 0u);
  // Index 6 is the first vertex of the second quad.
  EXPECT_EQ(buffer[6].diffuse, 0x80FFFFFFu);
  // Index 8 is that quad's third corner, c, whose tu is 1.
  EXPECT_EQ(buffer[8].tu0, 1.0f);
}

TEST_F(VTManagerTest, QuadIsTwoTrianglesWithTheNormalOfItsSecondAndThirdCorners) {
  std::vector<ModelVertex> buffer(6);
  // A preset specular value shows that Fill leaves that field as it was.
  for (ModelVertex& v : buffer) v.specular = 0x12345678;
  struct Sink : BaseObject {
    void Render(void** cursor, int* triangleCount) override {
      InsertObjectBox::AddQuad(cursor, triangleCount, Vector3(5, 5, 5), Vector3(1, 2, 3), Vector3(4, 5, 6),
                               Vector3(7, 8, 9), 0x70FF0000);
    }
  } sink;
  theVTManager.AddToBucket(0, &sink);
  EXPECT_EQ(FillInto(&buffer), 2);
  // Corners a, b, c, c, d, a with their texture coordinates in both pairs.
  const float expected[6][5] = {{5, 0, 0}, {1, 1, 0}, {4, 1, 1}, {4, 1, 1}, {7, 0, 1}, {5, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    const ModelVertex& v = buffer[i];
    EXPECT_EQ(v.x, expected[i][0]) << i;
    EXPECT_EQ(v.tu0, expected[i][1]) << i;
    EXPECT_EQ(v.tv0, expected[i][2]) << i;
    EXPECT_EQ(v.tu1, v.tu0);
    EXPECT_EQ(v.tv1, v.tv0);
    EXPECT_EQ(v.diffuse, 0x70FF0000u);
    EXPECT_EQ(v.specular, 0x12345678u);
    // (1, 2, 3) x (4, 5, 6) = (-3, 6, -3), over the sum of its magnitudes.
    EXPECT_FLOAT_EQ(v.nx, -0.25f);
    EXPECT_FLOAT_EQ(v.ny, 0.5f);
    EXPECT_FLOAT_EQ(v.nz, -0.25f);
  }
}

TEST_F(VTManagerTest, FullBufferTakesNoMoreQuads) {
  QuadObject object;
  for (int i = 0; i < 5; ++i) theVTManager.AddToBucket(0, &object);
  // Twenty-three vertices fit three quads (18), while a fourth would need 24. Every object still
  // renders, but only 3 quads, or 6 triangles, are counted.
  std::vector<ModelVertex> buffer(6 * 3 + 5);
  EXPECT_EQ(FillInto(&buffer), 6);
  EXPECT_EQ(object.renders, 5);
}

TEST_F(VTManagerTest, PreviewQueuesNothingAndARenderWithoutBufferEmptiesTheQueue) {
  QuadObject object;
  // With skipFill set, AddToBucket queues nothing.
  theVTManager.skipFill = true;
  theVTManager.AddToBucket(0, &object);
  theVTManager.skipFill = false;
  EXPECT_EQ(theVTManager.QueuedCount(0), 0u);
  theVTManager.AddToBucket(0, &object);
  // A null buffer empties the queue without calling any object's Render.
  theVTManager.Render(nullptr);
  EXPECT_EQ(theVTManager.QueuedCount(0), 0u);
  EXPECT_EQ(object.renders, 0);
}

TEST_F(VTManagerTest, MarkerBoxAndSphereFollowItsPlace) {
  // A half-extent of 5 about (10, 20, 30) gives the box below and a radius of sqrt(3 * 25) =
  // sqrt(75).
  ASSERT_TRUE(theInsertObjectBox.PlaceAt(10, 20, 30));
  EXPECT_TRUE(theInsertObjectBox.GetAABB()->GetMin().IsEqual(Vector3(5, 15, 25)));
  EXPECT_TRUE(theInsertObjectBox.GetAABB()->GetMax().IsEqual(Vector3(15, 25, 35)));
  EXPECT_TRUE(theInsertObjectBox.GetSphere()->centre.IsEqual(Vector3(10, 20, 30)));
  EXPECT_NEAR(theInsertObjectBox.GetSphere()->radius, std::sqrt(75.0), 1e-4);
  // Corner 2 takes min x, max y and min z.
  EXPECT_TRUE(theInsertObjectBox.Corner(2).IsEqual(Vector3(5, 25, 25)));
  // Hidden: never picked, never drawn.
  EXPECT_EQ(theOctTree.PickObject(Vector3(10, 20, -50), Vector3(0, 0, 1), false), nullptr);
  theVTManager.AddToBucket(0, &theInsertObjectBox);
  std::vector<ModelVertex> buffer(60);
  // The marker is queued but adds no triangles.
  EXPECT_EQ(FillInto(&buffer), 0);
  theInsertObjectBox.Remove();
  EXPECT_FALSE(theInsertObjectBox.IsPlaced());
}

TEST_F(VTManagerTest, MarkerOutsideTheOctreeIsNotPlaced) {
  // x = 200 lies outside the octree, so the marker is not placed.
  EXPECT_FALSE(theInsertObjectBox.PlaceAt(200, 0, 0));
  EXPECT_FALSE(theInsertObjectBox.IsPlaced());
}

}  // namespace
