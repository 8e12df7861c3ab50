#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "geometry/Model.h"
#include "geometry/ModelVertex.h"
#include "geometry/ScreenVertex.h"
#include "geometry/TextureSource.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/VertexBuffer.h"
#include "tests/geometry/GeometryDevice.h"
#include "tests/geometry/ModelFiles.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

using testing_support::MessageBoxRecorder;

// Numbers texture names in the order they come; no textures.
class FakeTextures : public TextureSource {
 public:
  FakeTextures() { TextureSource::Install(this); }
  ~FakeTextures() override { TextureSource::Uninstall(this); }
  int AddTexture(const char* path) override {
    names.push_back(path);
    const auto known = ids.find(path);
    if (known != ids.end()) return known->second;
    return ids[path] = static_cast<int>(ids.size()) + 1;
  }
  gfx::Texture* GetTexture(int) override { return nullptr; }
  std::map<std::string, int> ids;
  std::vector<std::string> names;
};


template <class T>
std::vector<T> Contents(gfx::Buffer* buffer) {
  T* data = nullptr;
  EXPECT_EQ(gfx::OK, buffer->Lock(0, 0, &data, 0));
  std::vector<T> out(data, data + buffer->Size() / sizeof(T));
  buffer->Unlock();
  return out;
}

// A static textured mesh, an untextured key-framed mesh and a matrix-animated mesh naming
// the same texture as the first.
const char kAnimated[] =
    "Tindercap 0.01\n"
    "Static { Geometry { 3; 0,0,0; 1,0,0; 0,1,0; 1; 0,1,2; }\n"
    "  TextureInfo { 3; 0.25,0.75; 1,0; 0,1; TextureName c:\\Pelloq\\Dravik\\textures\\Bricks.bmp } }\n"
    "Flag {\n"
    "  KeyFrame { NumFrames 3 Geometry { 3; 0,0,1; 1,0,1; 0,1,1; 1; 0,1,2; } }\n"
    "  Frame { 0,0,2; 1,0,2; 0,1,2; }\n"
    "  Frame { 0,0,3; 1,0,3; 0,1,3; }\n"
    "  Frame { 0,0,4; 1,0,4; 0,1,4; }\n"
    "}\n"
    "Arm {\n"
    "  KeyFrame { NumFrames 1 Geometry { 3; 0,0,0; 2,0,0; 0,2,0; 1; 0,1,2; }\n"
    "    TextureInfo { 3; 0,0; 1,0; 0,1; TextureName c:\\Pelloq\\Dravik\\textures\\Bricks.bmp } }\n"
    "  TMMatrices { 1,0,0; 0,1,0; 0,0,1; 0,0,0;  1,0,0; 0,1,0; 0,0,1; 5,6,7; }\n"
    "}\n";

class ModelRenderTest : public ::testing::Test {
 protected:
  GeometryDevice device;
  FakeTextures textures;
  MessageBoxRecorder boxes;
};

TEST_F(ModelRenderTest, BuffersHoldColoursCoordinatesAndGlobalIndices) {
  ASSERT_NE(nullptr, device.get());
  Model model;
  model.Load(device.get(), WriteModelFile("animated.j", kAnimated).c_str());
  ASSERT_TRUE(model.loaded) << ::testing::PrintToString(boxes.texts());
  EXPECT_TRUE(boxes.texts().empty());

  // Both meshes name one file: one id, registered with doubled backslashes.
  EXPECT_EQ(1, model.texId[0]);
  EXPECT_EQ(0, model.texId[1]);
  EXPECT_EQ(1, model.texId[2]);
  EXPECT_EQ("c:\\\\Pelloq\\\\Dravik\\\\textures\\\\Bricks.bmp", textures.names[0]);

  const std::vector<ModelVertex> v = Contents<ModelVertex>(model.vb);
  ASSERT_EQ(9u, v.size());
  EXPECT_EQ(0x77FFFFFFu, v[0].diffuse);
  EXPECT_FLOAT_EQ(-0.75f, v[0].tu0);  // (0.25, 0.75) -> (u - 1, 1 - v)
  EXPECT_FLOAT_EQ(0.25f, v[0].tv0);
  EXPECT_FLOAT_EQ(-0.75f, v[0].tu1);
  EXPECT_FLOAT_EQ(0.25f, v[0].tv1);
  EXPECT_EQ(0x77FF0000u, v[3].diffuse);  // untextured
  EXPECT_FLOAT_EQ(0, v[3].tu0);
  EXPECT_FLOAT_EQ(1, v[3].y);  // file (0, 0, 1) stored as (0, 1, 0)
  EXPECT_FLOAT_EQ(-1, v[5].z);  // file (0, 1, 1) stored as (0, 1, -1)
  EXPECT_FLOAT_EQ(model.normals[0][0].y, v[0].ny);
  EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}), Contents<uint16_t>(model.ib));
}

TEST_F(ModelRenderTest, SetFrameTouchesOnlyTheKeyFramedMesh) {
  Model model;
  model.Load(device.get(), WriteModelFile("animated.j", kAnimated).c_str());
  ASSERT_TRUE(model.loaded);
  const std::vector<ModelVertex> before = Contents<ModelVertex>(model.vb);
  model.SetFrame(2);
  const std::vector<ModelVertex> after = Contents<ModelVertex>(model.vb);
  for (int i : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(0, std::memcmp(&before[i], &after[i], sizeof(ModelVertex))) << i;
  EXPECT_FLOAT_EQ(3, after[3].y);   // frame 2 lies at file z = 3
  EXPECT_FLOAT_EQ(before[3].nx, after[3].nx);
  EXPECT_EQ(before[3].diffuse, after[3].diffuse);
  model.SetFrame(0);
  EXPECT_FLOAT_EQ(1, Contents<ModelVertex>(model.vb)[3].y);
  model.SetFrame(4);  // beyond the mesh's frames: nothing
  EXPECT_FLOAT_EQ(1, Contents<ModelVertex>(model.vb)[3].y);
}

TEST_F(ModelRenderTest, FramesWrapBothWays) {
  Model model;
  model.Load(device.get(), WriteModelFile("frames.j",
                                          "Tindercap 0.01\nF { KeyFrame { NumFrames 3 Geometry { 1; 0,0,0; 0; } }\n"
                                          "Frame { 1,0,0; } Frame { 2,0,0; } Frame { 3,0,0; } }\n")
                                .c_str());
  // No triangle: no index buffer, and the model stays unloaded.
  EXPECT_FALSE(model.loaded);
  EXPECT_EQ(std::vector<std::string>{"Failed Index Buffer"}, boxes.texts());
  model.NextFrame();
  EXPECT_EQ(0, model.currentFrame);

  Model flag;
  flag.Load(device.get(), WriteModelFile("animated.j", kAnimated).c_str());
  flag.meshType[0] = Model::kMatrixFrames;  // the counter follows mesh 0 alone
  flag.numFrames[0] = 3;
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    seen.push_back(flag.currentFrame);
    flag.NextFrame();
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 0}), seen);
  flag.currentFrame = 0;
  flag.PrevFrame();
  EXPECT_EQ(3, flag.currentFrame);
}

// The arm is drawn under its matrix of the current frame, the last one past its frames; the
// world transform the model found is back afterwards, for whatever is drawn next.
TEST_F(ModelRenderTest, MatrixMeshUsesTheLastMatrixPastItsFramesAndTheWorldComesBack) {
  Model model;
  model.Load(device.get(), WriteModelFile("animated.j", kAnimated).c_str());
  ASSERT_TRUE(model.loaded);
  // Looking down on the models' ground plane (y), which the axes exchange of the loader made
  // of the file's x-y plane, with no perspective.
  const gfx::Matrix down{{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0.5f, 1}}};
  const gfx::Matrix identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  const gfx::Matrix found{{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0, 1}}};
  device->SetTransform(gfx::TS_VIEW, &down);
  device->SetTransform(gfx::TS_PROJECTION, &identity);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  // Under its first matrix the arm covers the point (0.75, 0.75) of the view, pixel (56, 8),
  // which the other meshes, under the found transform, do not reach; its second moves it away.
  const auto armDrawn = [&](int frame) {
    model.currentFrame = frame;
    device->SetTransform(gfx::TS_WORLD, &found);
    device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    model.Render(device.get());
    device->EndScene();
    device.Present();
    gfx::Matrix after;
    device->GetTransform(gfx::TS_WORLD, &after);
    EXPECT_EQ(0, std::memcmp(&after, &found, sizeof after)) << "frame " << frame;
    return (device.Pixel(56, 8) & 0xFFFFFF) != 0;
  };
  EXPECT_TRUE(armDrawn(0));
  EXPECT_FALSE(armDrawn(1));
  EXPECT_FALSE(armDrawn(3));  // mesh 0's counter can run past the arm's single extra frame
}

TEST_F(ModelRenderTest, BillboardSpreadsDepthAndFlatModelsGetHalf) {
  Model model;
  model.Load(device.get(), WriteModelFile("animated.j", kAnimated).c_str());
  ASSERT_TRUE(model.loaded);
  const gfx::Matrix identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  model.BuildBillboard(device.get(), identity, 10, 20);
  ASSERT_TRUE(model.billboardBuilt);
  std::vector<ScreenVertex> v = Contents<ScreenVertex>(model.billboardVB);
  ASSERT_EQ(9u, v.size());
  EXPECT_FLOAT_EQ(11, v[1].x);
  EXPECT_FLOAT_EQ(20, v[1].y);
  EXPECT_EQ(0xFFFFFFFFu, v[1].diffuse);
  EXPECT_FLOAT_EQ(-0.75f, v[0].u);
  // Stored z (the file's -y) spans -2 .. 0: the largest z gets depth 0, the smallest 1.
  EXPECT_FLOAT_EQ(0, v[0].z);
  EXPECT_FLOAT_EQ(1, v[8].z);

  // Every vertex at one depth: 0.5 rather than a division by zero.
  const gfx::Matrix flatten{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}};
  model.BuildBillboard(device.get(), flatten, 0, 0);
  v = Contents<ScreenVertex>(model.billboardVB);
  for (const ScreenVertex& vertex : v) EXPECT_FLOAT_EQ(0.5f, vertex.z);
}

TEST_F(ModelRenderTest, UnloadedModelsDrawNothing) {
  Model model;
  model.Load(device.get(), WriteModelFile("empty.j", "Tindercap 0.01\n").c_str());
  EXPECT_FALSE(model.loaded);
  EXPECT_EQ(std::vector<std::string>{"Failed Vertex Buffer"}, boxes.texts());
  const gfx::Matrix identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  model.BuildBillboard(device.get(), identity, 0, 0);
  model.SetFrame(0);
  model.Render(device.get());
  EXPECT_FALSE(model.billboardBuilt);
  EXPECT_EQ(1u, boxes.texts().size());

  // Without a device the model keeps its geometry, texture ids and normals.
  Model headless;
  headless.Load(nullptr, WriteModelFile("animated.j", kAnimated).c_str());
  EXPECT_FALSE(headless.loaded);
  EXPECT_EQ(9, headless.totalVerts);
  EXPECT_EQ(1, headless.texId[2]);
  EXPECT_EQ(3u, headless.normals[1].size());
}

}  // namespace
