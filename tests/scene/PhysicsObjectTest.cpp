/*
 * Tests the physics proxy of a model. It covers building a welded collision mesh from triangles,
 * placing it by scale, rotation and position, and saving and loading its binary block. It also
 * covers loading the proxy from a model file and two geometry helpers. Shared helpers build a cube
 * of 36 separate corners and serialise a proxy, so sizes and bytes can be compared directly. The
 * block is a 64-byte head followed by 12 bytes per vertex and 2 per index, and the malformed cases
 * patch it at those offsets. A malformed block leaves the proxy empty, while a failed file load
 * leaves it exactly as it was, down to colours and bounds.
 */
#include "scene/PhysicsObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/sys/Rand.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "tests/scene/ModelFixture.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

// A cube from (-1, -1, -1) to (1, 1, 1) as 12 triangles over 36 separate corners.
void CubeMesh(std::vector<Vector3>* vertices, std::vector<Vector3>* faces) {
  // Corner numbers are bit masks: bit 0 picks x, bit 1 picks y and bit 2 picks z, so corner 5 is
  // (1, -1, 1).
  const int faceCorners[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                  {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3}, {3, 7, 4}, {3, 4, 0}};
  for (const auto& face : faceCorners) {
    // k is the vertex count before this face, so each triangle gets three vertices of its own and
    // its face holds the float indices k, k+1 and k+2.
    const float k = static_cast<float>(vertices->size());
    for (int c : face) vertices->emplace_back(c & 1 ? 1.f : -1.f, c & 2 ? 1.f : -1.f, c & 4 ? 1.f : -1.f);
    faces->emplace_back(k, k + 1, k + 2);
  }
}

void SetCube(PhysicsObject* proxy) {
  std::vector<Vector3> vertices, faces;
  CubeMesh(&vertices, &faces);
  // Passes 36 vertices and 12 faces; if the mesh is refused, the calling test fails.
  ASSERT_TRUE(proxy->SetCollisionMesh(vertices.data(), 36, faces.data(), 12));
}

std::string Block(const PhysicsObject& proxy) {
  RecordWriter out;
  proxy.Save(out);
  return out.Bytes();
}

}  // namespace

TEST(PhysicsObjectTest, StartsEmptyAtTheNeutralPoseAndSavesSixtyFourBytes) {
  PhysicsObject proxy(nullptr);
  EXPECT_EQ(proxy.GetScale().x, 1);
  EXPECT_EQ(proxy.GetRotation().y, 0);
  EXPECT_EQ(proxy.GetPosition().z, 0);
  // With true, the given vector is added to the current scale, so 1 plus 1 gives 2.
  proxy.SetScale(Vector3(1, 1, 1), true);
  EXPECT_EQ(proxy.GetScale().y, 2);  // a sum
  PhysicsObject fresh(nullptr);
  // The 64 bytes are the head alone, with no mesh after it.
  EXPECT_EQ(Block(fresh).size(), 64u);
}

TEST(PhysicsObjectTest, CollisionMeshOfACubeWeldsToEightCornersWithRandomColours) {
  PhysicsObject proxy(nullptr);
  // Seeding with 7 before the mesh and again before the check replays the rand sequence the proxy
  // used for its colours.
  sys::srand(7);
  SetCube(&proxy);
  EXPECT_EQ(proxy.GetVertexCount(), 8);
  EXPECT_EQ(proxy.GetIndexCount(), 36);
  sys::srand(7);
  // Each welded vertex takes three draws, in r, g, b order, each scaled by 256 / 32767 and packed
  // under full alpha.
  for (const PhysicsObject::DrawVertex& v : proxy.GetDrawVertices()) {
    const uint32_t r = static_cast<uint32_t>(sys::rand() * 256 / 32767);
    const uint32_t g = static_cast<uint32_t>(sys::rand() * 256 / 32767);
    const uint32_t b = static_cast<uint32_t>(sys::rand() * 256 / 32767);
    EXPECT_EQ(v.colour, 0xFF000000u | (r << 16) | (g << 8) | b);
  }
  // 8 vertices at 12 bytes give 96, and 36 indices at 2 bytes give 72.
  EXPECT_EQ(Block(proxy).size(), 64u + 96 + 72);
}

TEST(PhysicsObjectTest, TransformPlacesTheWorldVerticesBoxAndSphere) {
  PhysicsObject proxy(nullptr);
  SetCube(&proxy);
  proxy.SetPosition(Vector3(5, 0, 0), false);
  // The box, sphere and world vertices are read after UpdateTransform applies the new position.
  proxy.UpdateTransform();
  const Vector3 min = proxy.GetAABB()->GetMin(), max = proxy.GetAABB()->GetMax();
  EXPECT_EQ(min.x, 4);
  EXPECT_EQ(max.x, 6);
  EXPECT_EQ(min.y, -1);
  EXPECT_EQ(max.z, 1);
  EXPECT_EQ(proxy.GetSphere()->GetCentre().x, 5);
  // The sphere reaches a cube corner, and sqrt(1 + 1 + 1) is about 1.7320508.
  EXPECT_NEAR(proxy.GetSphere()->GetRadius(), 1.7320508, 1e-6);
  // The drawn vertices carry the world positions, not the local ones.
  EXPECT_EQ(proxy.GetDrawVertices()[0].x, proxy.GetWorldVertices()[0].x);
}

TEST(PhysicsObjectTest, BlockRoundTripsAndCopiesKeepTheCoefficients) {
  PhysicsObject proxy(nullptr);
  SetCube(&proxy);
  proxy.SetScale(Vector3(2, 3, 4), false);
  proxy.SetRotation(0.5f, 0, 0);
  const std::string block = Block(proxy);
  RecordReader in(block.data(), block.size());
  PhysicsObject loaded(nullptr);
  // The load must consume the block exactly, with no bytes left after it.
  ASSERT_TRUE(loaded.Load(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(Block(loaded), block);

  PhysicsObject copy(nullptr);
  // CopyTo carries the coefficients and the random colours, so the copy saves the same block.
  loaded.CopyTo(&copy);
  EXPECT_EQ(Block(copy), block);
  EXPECT_EQ(copy.GetDrawVertices()[3].colour, loaded.GetDrawVertices()[3].colour);
}

TEST(PhysicsObjectTest, MalformedBlocksAreRefusedAndLeaveTheProxyEmpty) {
  PhysicsObject proxy(nullptr);
  SetCube(&proxy);
  const std::string good = Block(proxy);
  // Overwrites four bytes at offset with value, low byte first; offset 0 holds the vertex count
  // and offset 4 the index count.
  auto patched = [&](size_t offset, int32_t value) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
  };
  std::string indexBeyond = good;
  // Offset 64 + 96 is the low byte of the first index, just past the 8 vertices.
  indexBeyond[64 + 96] = 8;  // the first index names vertex 8 of 8
  // 39 is a multiple of 3, but 39 indices need 78 bytes where only 72 remain; 65537 is one over
  // the 65536 limit.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"negative vertex count", patched(0, -1)},
      {"huge vertex count", patched(0, 0x7FFFFFFF)},
      {"vertex count over 65536", patched(0, 65537)},
      {"negative index count", patched(4, -3)},
      {"index count not a multiple of 3", patched(4, 35)},
      {"more indices than bytes", patched(4, 39)},
      {"index beyond the vertices", indexBeyond},
      {"truncated", good.substr(0, good.size() - 1)},
      {"head only", good.substr(0, 10)},
  };
  for (const auto& c : cases) {
    RecordReader in(c.bytes.data(), c.bytes.size());
    PhysicsObject loaded(nullptr);
    // Each target starts out holding the cube, so the checks show that a refused load empties it
    // rather than keeping the old mesh.
    SetCube(&loaded);
    EXPECT_FALSE(loaded.Load(in)) << c.what;
    // A refused block also leaves the reader in its failed state.
    EXPECT_FALSE(in.Ok()) << c.what;
    EXPECT_EQ(loaded.GetVertexCount(), 0) << c.what;
    EXPECT_EQ(loaded.GetIndexCount(), 0) << c.what;
  }
}

TEST(PhysicsObjectTest, CollisionMeshWithAFaceOutsideItsVerticesIsRefused) {
  std::vector<Vector3> vertices, faces;
  CubeMesh(&vertices, &faces);
  PhysicsObject proxy(nullptr);
  // 36 is one past the last vertex, -1 is below the first, and NaN compares false with any bound.
  for (float bad : {36.0f, -1.0f, NAN}) {
    faces[5].y = bad;
    EXPECT_FALSE(proxy.SetCollisionMesh(vertices.data(), 36, faces.data(), 12));
    EXPECT_EQ(proxy.GetVertexCount(), 0);
  }
}

TEST(PhysicsObjectTest, LoadingAModelFileWeldsAndCentresIt) {
  testing_support::MessageBoxRecorder boxes;
  PhysicsObject proxy(nullptr);
  proxy.SetPosition(Vector3(0, 10, 0), false);
  // The box spans 0..2, 0..4 and 0..6 and is centred on load, so local y runs -2..2 and z runs
  // -3..3.
  ASSERT_TRUE(proxy.LoadPhysicsModelFile(model_fixture::WriteBox("hull.j", {0, 0, 0}, {2, 4, 6}).c_str()));
  EXPECT_EQ(proxy.GetVertexCount(), 8);
  EXPECT_EQ(proxy.GetIndexCount(), 36);
  AABB local;
  for (const Vector3& v : proxy.GetLocalVertices()) local.AddPoint(v.x, v.y, v.z);
  local.Compute();
  EXPECT_EQ(local.GetMin().y, -2);
  EXPECT_EQ(local.GetMax().z, 3);
  // World y adds the position 10 to the local -2, giving 8.
  EXPECT_EQ(proxy.GetAABB()->GetMin().y, 8);
  // A good load shows no message.
  EXPECT_TRUE(boxes.boxes().empty());
}

namespace {

// Everything of a proxy that a load may change: the saved block (counts, pose, coefficients,
// mesh), the drawn vertices with their colours, the world vertices, the box and the sphere.
struct ProxyState {
  // Copies every value when it is built, so a later load cannot change the snapshot.
  explicit ProxyState(PhysicsObject& proxy)
      : block(Block(proxy)),
        drawn(proxy.GetDrawVertices()),
        world(proxy.GetWorldVertices()),
        boxMin(proxy.GetAABB()->GetMin()),
        boxMax(proxy.GetAABB()->GetMax()),
        centre(proxy.GetSphere()->GetCentre()),
        radius(proxy.GetSphere()->GetRadius()) {}
  // Floats are compared exactly, because a proxy that a load left alone keeps every value
  // unchanged.
  bool operator==(const ProxyState& other) const {
    auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    return block == other.block && world.size() == other.world.size() &&
           std::equal(world.begin(), world.end(), other.world.begin(), same) && drawn.size() == other.drawn.size() &&
           std::equal(drawn.begin(), drawn.end(), other.drawn.begin(),
                      [](const PhysicsObject::DrawVertex& a, const PhysicsObject::DrawVertex& b) {
                        return a.x == b.x && a.y == b.y && a.z == b.z && a.colour == b.colour;
                      }) &&
           same(boxMin, other.boxMin) && same(boxMax, other.boxMax) && same(centre, other.centre) &&
           radius == other.radius;
  }

  std::string block;
  std::vector<PhysicsObject::DrawVertex> drawn;
  std::vector<Vector3> world;
  Vector3 boxMin, boxMax, centre;
  float radius;
};

}  // namespace

// A proxy that holds the sample cube and a pose of its own keeps all of it when a file fails
// to load, whatever the failure, and the loader's one message is the only one shown.
TEST(PhysicsObjectTest, AFileThatFailsToLoadLeavesTheProxyAsItWas) {
  testing_support::MessageBoxRecorder boxes;
  const std::string cube = model_fixture::AssetModelBytes("cube.j");
  // The cut lengths below, 700 and 830, are chosen for a sample file of exactly this size.
  ASSERT_EQ(cube.size(), 1562u);
  PhysicsObject proxy(nullptr);
  ASSERT_TRUE(proxy.LoadPhysicsModelFile(model_fixture::WriteText("cube.j", cube).c_str()));
  ASSERT_EQ(proxy.GetVertexCount(), 8);
  proxy.SetPosition(Vector3(3, 4, 5), false);
  proxy.SetScale(Vector3(2, 1, 1), false);
  proxy.SetRotation(0, 0.5f, 0);
  // The proxy gets a pose of its own, so a failed load must keep the pose as well as the mesh.
  proxy.UpdateTransform();
  const ProxyState before(proxy);

  std::string version = cube;
  // Changing the first 0.01 to 0.03 makes the file state another version.
  version.replace(version.find("0.01"), 4, "0.03");
  std::string tooLarge = cube;
  // Padding with spaces up to kMaxFileSize reaches the size that the loader turns down.
  tooLarge.resize(Model::kMaxFileSize, ' ');
  const std::string endOfFile = "Unexpected end of file in file loading, aborting";
  const std::string wrongType = "Wrong file type abort loading";
  const struct {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"cut to 700 bytes, inside the vertices", cube.substr(0, 700), endOfFile},
      {"cut inside the triangles", cube.substr(0, 830), endOfFile},
      // The whole geometry is read before the end comes.
      {"cut before the object's closing brace", cube.substr(0, cube.rfind('}')), endOfFile},
      {"a second object cut short", cube + "Second {\n  Geometry {\n    3;\n    0.0, 0.0", endOfFile},
      {"not a model (a bitmap)", model_fixture::AssetModelBytes("3dwindow.bmp"), wrongType},
      {"empty", "", wrongType},
      {"another version", version, "Wrong file version number abort loading"},
      {"a model without any triangle", "Tindercap 0.01\n", PhysicsObject::kNoTrianglesMessage},
      {"too large", tooLarge, "File size too large\nContact vendor for upgrade"},
  };
  for (const auto& c : cases) {
    boxes.clear();
    // Each bad file is written under the same name, replacing the one before.
    EXPECT_FALSE(proxy.LoadPhysicsModelFile(model_fixture::WriteText("bad.j", c.bytes).c_str())) << c.what;
    // Each failure shows exactly one message, the loader's own.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(ProxyState(proxy) == before) << c.what;
  }
  boxes.clear();
  // A path that cannot be opened fails the same way, with its own message.
  EXPECT_FALSE(proxy.LoadPhysicsModelFile("c:\\nowhere\\none.j"));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error: cannot open file"});
  EXPECT_TRUE(ProxyState(proxy) == before);

  // A file that loads still replaces the mesh, at the pose the proxy holds.
  ASSERT_TRUE(proxy.LoadPhysicsModelFile(model_fixture::WriteBox("hull.j", {0, 0, 0}, {2, 2, 2}).c_str()));
  EXPECT_FALSE(ProxyState(proxy) == before);
  EXPECT_EQ(proxy.GetVertexCount(), 8);
  EXPECT_EQ(proxy.GetPosition().x, 3);
}

TEST(PhysicsObjectTest, PlanarOutlineKeepsTheHullCornersInOrder) {
  // A square in the plane z = 2 with a repeated corner and an inner point.
  const Vector3 points[] = {{0, 0, 2}, {2, 2, 2}, {1, 1, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 2}};
  // Of the six points in the plane z = 2, the repeated corner and the inner point drop out,
  // leaving the 4 corners.
  const std::vector<Vector3> outline = PhysicsObject::BuildPlanarOutline(points, 6, Vector3(0, 0, 1));
  ASSERT_EQ(outline.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    // Neighbours in the order are adjacent corners: 2 apart along one axis.
    const Vector3 d = outline[(k + 1) % 4] - outline[k];
    // Adjacent corners differ by 2 along one axis, where a diagonal pair would give 4.
    EXPECT_EQ(std::fabs(d.x) + std::fabs(d.y), 2) << k;
  }
  // A z that is not negative on this cross product fixes which way the outline winds about the +z
  // normal.
  const Vector3 turn = (outline[2] - outline[0]).Cross(outline[1] - outline[0]);
  EXPECT_GE(turn.z, 0);
  // Two points are too few to make an outline.
  EXPECT_TRUE(PhysicsObject::BuildPlanarOutline(points, 2, Vector3(0, 0, 1)).empty());
}

TEST(PhysicsObjectTest, SimplifyingAFanOfFourMergesThreeTrianglesIntoTwo) {
  // A square around a centre vertex, as four triangles facing +z.
  const std::vector<Vector3> vertices = {{1, 1, 0}, {0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}};
  const std::vector<Vector3> faces = {{0, 2, 1}, {0, 3, 2}, {0, 4, 3}, {0, 1, 4}};
  PhysicsObject proxy(nullptr);
  ASSERT_TRUE(proxy.SetCollisionMesh(vertices.data(), 5, faces.data(), 4));
  // Four triangles become three, so the 12 indices drop to 9, while no vertex is removed and every
  // index stays below 5.
  proxy.SimplifyMesh(1);
  EXPECT_EQ(proxy.GetIndexCount(), 9);
  EXPECT_EQ(proxy.GetVertexCount(), 5);
  for (uint16_t index : proxy.GetIndices()) EXPECT_LT(index, 5);
}
