// A light, a waypoint chain with its ribbon and a model object beside its physics proxy,
// drawn by the device and saved as "scene_objects.png" in the test output folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfxutil/MatrixMath.h"
#include "scene/EntityObject.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/WayPointObject.h"
#include "tests/scene/ModelFixture.h"
#include "tests/scene/TestServices.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

const Vector3 kEye(0, 45, -50), kAt(0, 0, 0);
constexpr uint32_t kBackground = 0xFF303030;

// The pixel where the device puts a world point in the test's frame.
void Project(const Vector3& p, int* x, int* y) {
  gfx::Matrix view, projection, both;
  const gfx::Vector3 eye{kEye.x, kEye.y, kEye.z}, at{kAt.x, kAt.y, kAt.z}, up{0, 1, 0}, point{p.x, p.y, p.z};
  gfxutil::MatrixLookAtLH(&view, &eye, &at, &up);
  gfxutil::MatrixPerspectiveFovLH(&projection, 1.047f, 1.0f, 1.0f, 1000.0f);
  gfxutil::MatrixMultiply(&both, &view, &projection);
  gfx::Vector3 ndc;
  gfxutil::Vec3TransformCoord(&ndc, &point, &both);
  *x = static_cast<int>((ndc.x + 1) / 2 * TestServices::kSize);
  *y = static_cast<int>((1 - ndc.y) / 2 * TestServices::kSize);
}

uint32_t PixelAt(const TestServices& services, const Vector3& p) {
  int x, y;
  Project(p, &x, &y);
  return services.Pixel(x, y) & 0xFFFFFF;
}

std::vector<uint32_t> Picture(const TestServices& services) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < TestServices::kSize; ++y)
    for (int x = 0; x < TestServices::kSize; ++x) pixels.push_back(services.Pixel(x, y));
  return pixels;
}

int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

}  // namespace

TEST(SceneObjectsRenderTest, LightWaypointRibbonModelAndProxy) {
  TestServices services(true);
  testing_support::MessageBoxRecorder boxes;
  ASSERT_TRUE(services.GetDevice());
  for (const char* name : {"lightbulb.j", "WayPoint.j"}) model_fixture::CopyAssetModel(name);

  LightObject light;
  light.LoadModel();
  light.SetPosition(Vector3(-22, 4, 12), false);

  std::vector<std::unique_ptr<WayPointObject>> chain;
  for (const Vector3& p : {Vector3(-20, 0, -12), Vector3(0, 0, -12), Vector3(0, 0, 14)}) {
    chain.push_back(std::make_unique<WayPointObject>());
    chain.back()->LoadModel();
    chain.back()->SetPosition(p, false);
    chain.back()->Register();
  }
  WayPointObject::pathColour = 0xC0FFD000;

  const std::string crate = model_fixture::WriteBox("crate.j", {0, 0, 0}, {8, 8, 8});
  ModelObject model, proxy;
  model.LoadModel(crate.c_str());
  model.SetPosition(Vector3(16, 4, -8), false);
  model.SetRotation(0, 0.5f, 0);
  proxy.LoadModel(crate.c_str());
  proxy.SetPosition(Vector3(18, 4, 12), false);
  proxy.SetRotation(0, 0.5f, 0);
  proxy.ResetPhysicsModel();
  proxy.OnPropertyChanged(0, nullptr, -1);
  ASSERT_EQ(proxy.GetPhysics().GetVertexCount(), 8);
  proxy.ShowProperties(false);

  gfx::Device* device = services.GetDevice();
  auto draw = [&] {
    device->SetRenderState(gfx::RS_LIGHTING, 0);
    device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    light.Render(nullptr, nullptr);
    for (auto& waypoint : chain) waypoint->Render(nullptr, nullptr);
    model.Render(nullptr, nullptr);
    proxy.GetPhysics().Render();
  };
  ASSERT_TRUE(services.Frame(kEye, kAt, kBackground, draw));
  EXPECT_TRUE(services.SavePng("scene_objects.png"));
  // A waypoint's wedge comes from its neighbours' positions, not from what they drew before:
  // the first frame is the one every later frame repeats, also after the last waypoint moved.
  const std::vector<uint32_t> first = Picture(services);
  ASSERT_TRUE(services.Frame(kEye, kAt, kBackground, draw));
  EXPECT_EQ(Picture(services), first);
  chain.back()->SetPosition(Vector3(14, 0, 4), false);
  ASSERT_TRUE(services.Frame(kEye, kAt, kBackground, draw));
  const std::vector<uint32_t> moved = Picture(services);
  EXPECT_NE(moved, first);
  ASSERT_TRUE(services.Frame(kEye, kAt, kBackground, draw));
  EXPECT_EQ(Picture(services), moved);
  chain.back()->SetPosition(Vector3(0, 0, 14), false);
  ASSERT_TRUE(services.Frame(kEye, kAt, kBackground, draw));

  // The ribbon between the first two waypoints is the path colour over the background.
  const uint32_t ribbon = PixelAt(services, Vector3(-10, 0, -12));
  EXPECT_GT(Channel(ribbon, 16), 0xB0);
  EXPECT_GT(Channel(ribbon, 8), 0x90);
  EXPECT_LT(Channel(ribbon, 0), 0x50);
  // The model is red (untextured, alpha 0x77) and stands where it was placed.
  const uint32_t box = PixelAt(services, Vector3(16, 8, -8));
  EXPECT_GT(Channel(box, 16), 0x60);
  EXPECT_LT(Channel(box, 8), 0x40);
  // Away from everything the background shows.
  EXPECT_EQ(PixelAt(services, Vector3(20, 0, -25)), kBackground & 0xFFFFFF);
  WayPointObject::pathColour = 0x7FFF0000;
}

// A model object and an entity draw alike whatever cull mode the drawing before left (the
// compiled map's faces leave back faces culled): an open sheet shows from either side.
TEST(SceneObjectsRenderTest, AnOpenSheetShowsFromEitherSideWhateverTheCullModeLeft) {
  TestServices services(true);
  testing_support::MessageBoxRecorder boxes;
  gfx::Device* device = services.GetDevice();
  ASSERT_TRUE(device);
  const std::vector<Vector3> corners = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10},
                                        {-10, 0, -10}, {10, 0, 10},  {-10, 0, 10}};
  const std::string sheet = model_fixture::WriteModel("sheet.j", corners, {0, 1, 2, 3, 4, 5});
  ModelObject model;
  model.LoadModel(sheet.c_str());
  model.SetPosition(Vector3(0, 0, 0), false);
  EntityObject entity;
  entity.LoadModelFile(sheet.c_str());
  entity.SetPosition(Vector3(0, 0, 0), false);
  for (BaseObject* object : {static_cast<BaseObject*>(&model), static_cast<BaseObject*>(&entity)}) {
    for (const Vector3& eye : {Vector3(0, 45, -50), Vector3(0, -45, -50)}) {
      SCOPED_TRACE(std::string(object == &model ? "model object" : "entity") +
                   (eye.y > 0 ? " from above" : " from below"));
      std::vector<uint32_t> pictures[2];
      for (int left = 0; left < 2; ++left) {
        ASSERT_TRUE(services.Frame(eye, kAt, kBackground, [&] {
          device->SetRenderState(gfx::RS_LIGHTING, 0);
          device->SetRenderState(gfx::RS_CULLMODE, left ? gfx::CULL_CCW : gfx::CULL_NONE);
          object->Render(nullptr, nullptr);
        }));
        for (uint32_t y = 0; y < TestServices::kSize; ++y)
          for (uint32_t x = 0; x < TestServices::kSize; ++x) pictures[left].push_back(services.Pixel(int(x), int(y)));
      }
      EXPECT_NE(PixelAt(services, Vector3(0, 0, 0)), kBackground & 0xFFFFFF);
      EXPECT_TRUE(pictures[0] == pictures[1]);
    }
  }
  EXPECT_TRUE(boxes.texts().empty());
}
