/*
 * Tests Model::LoadGeometry on files written under the test drives. It gives vertex and face
 * totals across meshes, and CopyMesh writes positions and global indices into caller buffers. A
 * failed parse leaves the totals at zero, and a file of kMaxFileSize bytes is refused while one
 * byte less loads. A missing file shows a message, a reload starts from an empty model, and
 * LoadGeometry leaves the Profile2 timing that Load records unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/Model.h"
#include "geometry/Profiler.h"
#include "tests/geometry/ModelFiles.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

using testing_support::MessageBoxRecorder;

const char kTwoMeshes[] =
    "Tindercap 0.01\n"
    "A { Geometry { 3; 0,0,0; 1,0,0; 0,1,0; 1; 0,1,2; } }\n"
    "B { Geometry { 4; 0,0,1; 1,0,1; 0,1,1; 1,1,1; 2; 0,1,2; 3,2,1; } }\n";

TEST(ModelLoadTest, LoadGeometryCountsAndCopiesEveryMesh) {
  MessageBoxRecorder boxes;
  Model model;
  model.LoadGeometry(WriteModelFile("two.j", kTwoMeshes).c_str());
  EXPECT_TRUE(boxes.texts().empty());
  int verts = 0, faces = 0;
  model.GetCounts(&verts, &faces);
  ASSERT_EQ(7, verts);
  ASSERT_EQ(3, faces);
  std::vector<Vector3> positions(verts);
  std::vector<short> indices(3 * faces);
  Vector3* p = positions.data();
  short* i = indices.data();
  model.CopyMesh(&p, &i);
  // Indices come out global: mesh B's triangles 0, 1, 2 and 3, 2, 1 are offset by A's three
  // vertices to 3, 4, 5 and 6, 5, 4.
  EXPECT_EQ((std::vector<short>{0, 1, 2, 3, 4, 5, 6, 5, 4}), indices);
  // Positions are stored as (x, z, -y), so the file's (1, 1, 1) gives y 1 and z -1.
  EXPECT_FLOAT_EQ(-1, positions[6].z);  // (1, 1, 1) stored as (1, 1, -1)
  EXPECT_FLOAT_EQ(1, positions[6].y);
  EXPECT_TRUE(model.normals[0].empty());  // no normals without a full load
}

TEST(ModelLoadTest, FailedParseLeavesTotalsZero) {
  MessageBoxRecorder boxes;
  Model model;
  model.LoadGeometry(WriteModelFile("broken.j", "Tindercap 0.01\nA { Geometry { 3; 0,0,0; }").c_str());
  EXPECT_FALSE(boxes.texts().empty());
  int verts = -1, faces = -1;
  model.GetCounts(&verts, &faces);
  EXPECT_EQ(0, verts);
  EXPECT_EQ(0, faces);
}

TEST(ModelLoadTest, FileSizeLimitAndMissingFile) {
  std::string padded = kTwoMeshes;
  padded.resize(Model::kMaxFileSize - 1, ' ');
  {
    MessageBoxRecorder boxes;
    Model model;
    model.LoadGeometry(WriteModelFile("big.j", padded).c_str());
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(7, model.totalVerts);
  }
  {
    MessageBoxRecorder boxes;
    Model model;
    model.LoadGeometry(WriteModelFile("huge.j", padded + " ").c_str());
    EXPECT_EQ(std::vector<std::string>{"File size too large\nContact vendor for upgrade"}, boxes.texts());
    // No mesh is kept after the size message.
    EXPECT_EQ(-1, model.lastMesh);
  }
  {
    MessageBoxRecorder boxes;
    Model model;
    model.LoadGeometry("c:\\Pelloq\\Dravik\\models\\nothing-here.j");
    EXPECT_EQ(std::vector<std::string>{"Error: cannot open file"}, boxes.texts());
  }
}

TEST(ModelLoadTest, ReloadingStartsFromEmpty) {
  MessageBoxRecorder boxes;
  Model model;
  model.LoadGeometry(WriteModelFile("two.j", kTwoMeshes).c_str());
  model.LoadGeometry(WriteModelFile("one.j", "Tindercap 0.01\nA { Geometry { 1; 0,0,0; 0; } }").c_str());
  EXPECT_EQ(0, model.lastMesh);
  EXPECT_EQ(1, model.totalVerts);
  // vertexBase is 1 after the one-vertex file rather than 7 + 1, so the second load reset it along
  // with the meshes.
  EXPECT_EQ(1, model.vertexBase);
}

TEST(ModelLoadTest, LoadGeometryLeavesTheLoadTimingsAlone) {
  MessageBoxRecorder boxes;
  Model model;
  const std::string path = WriteModelFile("two.j", kTwoMeshes);
  model.Load(nullptr, path.c_str());
  const double read = theProfiler.Seconds("Profile2");
  model.LoadGeometry(path.c_str());
  EXPECT_EQ(read, theProfiler.Seconds("Profile2"));
}

}  // namespace
