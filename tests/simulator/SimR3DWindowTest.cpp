#include "simulator/SimR3DWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/Application.h"
#include "simulator/PostedMessageBoxes.h"
#include "tests/simulator/RobotWorld.h"
#include "tests/simulator/SimWorldFixture.h"
#include "tests/support/TestDrives.h"

namespace {

constexpr int kSize = SimR3DWindow::kCameraSize;

// A 256 x 256 camera picture of grey levels, as the lock hands it out with the given pitch;
// the bytes past each row hold a marker that the filters must leave alone.
class LockedPicture {
 public:
  static constexpr uint8_t kPadding = 0xAB;

  LockedPicture(int pitch, int (*grey)(int row, int column)) : pitch(pitch), bytes(size_t(pitch) * kSize, kPadding) {
    for (int r = 0; r < kSize; ++r)
      for (int c = 0; c < kSize; ++c) Texel(r, c) = 0xFF000000u | uint32_t(grey(r, c)) * 0x010101u;
  }
  gfx::LockedRect Lock() { return {pitch, bytes.data()}; }
  uint32_t& Texel(int row, int column) {
    return reinterpret_cast<uint32_t*>(bytes.data() + size_t(row) * pitch)[column];
  }
  int Grey(int row, int column) { return int(Texel(row, column) & 0xFF); }
  bool PaddingIntact() const {
    for (int r = 0; r < kSize; ++r)
      for (int i = kSize * 4; i < pitch; ++i)
        if (bytes[size_t(r) * pitch + i] != kPadding) return false;
    return true;
  }

  int pitch;
  std::vector<uint8_t> bytes;
};

int Uniform200(int, int) { return 200; }
int VerticalEdge(int, int column) { return column < 128 ? 0 : 100; }

std::vector<int> RowOf(LockedPicture& picture, int row, int from, int to) {
  std::vector<int> values;
  for (int c = from; c <= to; ++c) values.push_back(picture.Grey(row, c));
  return values;
}

}  // namespace

class SimR3DWindowFilterTest : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<SimR3DWindow> view = std::make_unique<SimR3DWindow>();
};

// A uniform picture has no edges inside: only the zero frame, blurred inward, shows. Every
// texel is opaque and the picture stays within its rows, whatever the pitch.
TEST_P(SimR3DWindowFilterTest, AUniformPictureLeavesOnlyTheBlurredFrame) {
  LockedPicture picture(GetParam(), Uniform200);
  view->FilterCameraPicture(picture.Lock());
  for (int r : {6, 128, 249}) EXPECT_EQ(std::vector<int>(244, 0), RowOf(picture, r, 6, 249)) << "row " << r;
  EXPECT_EQ((std::vector<int>{0, 0, 255, 255, 152, 32, 0, 0}), RowOf(picture, 128, 0, 7));
  for (int c : {0, 1, 128, 254, 255}) {
    EXPECT_EQ(0, picture.Grey(0, c));
    EXPECT_EQ(0, picture.Grey(255, c));
  }
  EXPECT_EQ(0xFF000000u, picture.Texel(128, 128));
  EXPECT_TRUE(picture.PaddingIntact());
}

// An edge from 0 to 100 at column 128 moves one column right and spreads over eight columns.
TEST_P(SimR3DWindowFilterTest, ASharpEdgeIsFoundOneColumnToTheRight) {
  LockedPicture picture(GetParam(), VerticalEdge);
  view->FilterCameraPicture(picture.Lock());
  for (int r : {64, 128, 192}) {
    EXPECT_EQ((std::vector<int>{12, 56, 132, 192, 192, 136, 64, 16}), RowOf(picture, r, 125, 132)) << "row " << r;
    EXPECT_EQ(std::vector<int>(119, 0), RowOf(picture, r, 6, 124));
    EXPECT_EQ(std::vector<int>(117, 0), RowOf(picture, r, 133, 249));
  }
  EXPECT_TRUE(picture.PaddingIntact());
}

// The chain over a noisy colour picture gives, texel for texel, what the filters' plain
// definitions give: grey as the float third of the channel sum, truncated; each blur the
// integer mean of the 3 x 3 neighbourhood of the previous pass; then |gx| + |gy| of the
// Sobel kernels, clamped at 255; everything outside rows and columns 2..253 zero.
TEST_P(SimR3DWindowFilterTest, ANoisyColourPictureMatchesTheFiltersDefinitions) {
  LockedPicture picture(GetParam(), Uniform200);
  uint32_t seed = 12345;
  for (int r = 0; r < kSize; ++r)
    for (int c = 0; c < kSize; ++c) picture.Texel(r, c) = seed = seed * 1664525u + 1013904223u;
  using Image = std::vector<std::vector<int>>;
  Image grey(kSize, std::vector<int>(kSize, 0));
  for (int r = 2; r <= 253; ++r)
    for (int c = 2; c <= 253; ++c) {
      const uint32_t t = picture.Texel(r, c - 1);
      grey[r][c] = int(float((t >> 16 & 0xFF) + (t >> 8 & 0xFF) + (t & 0xFF)) * 0.33333334f);
    }
  const auto filtered = [&](int (*at)(const Image&, int, int)) {
    Image next(kSize, std::vector<int>(kSize, 0));
    for (int r = 2; r <= 253; ++r)
      for (int c = 2; c <= 253; ++c) next[r][c] = at(grey, r, c);
    grey = next;
  };
  for (int pass = 0; pass < 3; ++pass)
    filtered([](const Image& g, int r, int c) {
      int sum = 0;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) sum += g[r + dr][c + dc];
      return sum / 9;
    });
  filtered([](const Image& g, int r, int c) {
    const int gx = g[r - 1][c + 1] + 2 * g[r][c + 1] + g[r + 1][c + 1] - g[r - 1][c - 1] - 2 * g[r][c - 1] - g[r + 1][c - 1];
    const int gy = g[r + 1][c - 1] + 2 * g[r + 1][c] + g[r + 1][c + 1] - g[r - 1][c - 1] - 2 * g[r - 1][c] - g[r - 1][c + 1];
    return std::min(255, std::abs(gx) + std::abs(gy));
  });

  view->FilterCameraPicture(picture.Lock());
  int wrong = 0;
  for (int r = 0; r < kSize; ++r)
    for (int c = 0; c < kSize; ++c) wrong += picture.Texel(r, c) != (0xFF000000u | uint32_t(grey[r][c]) * 0x010101u);
  EXPECT_EQ(0, wrong);
  EXPECT_TRUE(picture.PaddingIntact());
}

// The device hands out tight rows of 1,024 bytes; a lock with longer rows is read and written
// row by row all the same.
INSTANTIATE_TEST_SUITE_P(Pitches, SimR3DWindowFilterTest, ::testing::Values(1024, 1100, 2048));

// The seven modes by key, in either case: title and, for the fixed ones, the preset camera.
TEST(SimR3DWindowTest, EachKeyChoosesItsModeWithTitleAndPreset) {
  struct Case {
    char key;
    int type;
    const char* title;
    bool preset;
    float pitch, yaw;
    Vector3 target;
  };
  const Case cases[] = {
      {'r', SimR3DWindow::Right, "Right", true, 0, 90, {150, 50, 0}},
      {'l', SimR3DWindow::Left, "Left", true, 0, -90, {-150, 50, 0}},
      {'f', SimR3DWindow::Front, "Front", true, 0, 0, {0, 50, 150}},
      {'t', SimR3DWindow::Top, "Top", true, 90, 0, {0, 100, 0}},
      {'b', SimR3DWindow::Back, "Back", true, 0, 180, {0, 50, -150}},
      {'p', SimR3DWindow::Perspective, "Perspective", false, 0, 0, {}},
      {'o', SimR3DWindow::RobotCam, "Robot Cam", false, 0, 0, {}},
  };
  for (const Case& c : cases)
    for (char key : {c.key, char(c.key - 'a' + 'A')}) {
      SCOPED_TRACE(std::string(1, key));
      auto view = std::make_unique<SimR3DWindow>();
      view->SetViewByKey('b');
      const float pitch = view->GetPitch();
      view->SetViewByKey(key);
      EXPECT_EQ(c.type, view->GetViewType());
      EXPECT_STREQ(c.title, view->GetTitle());
      EXPECT_FLOAT_EQ(c.preset ? c.pitch : pitch, view->GetPitch());
      if (c.preset) {
        EXPECT_FLOAT_EQ(c.yaw, view->GetYaw());
        ExpectNear(view->GetTarget(), c.target);
      }
      view->SetViewByKey('x');
      EXPECT_EQ(c.type, view->GetViewType());
    }
}

class SimR3DWindowCameraTest : public ::testing::Test {
 protected:
  SimR3DWindowCameraTest() { view->SetViewByKey('o'); }

  RobotWorld world;
  std::unique_ptr<SimR3DWindow> view = std::make_unique<SimR3DWindow>();
};

// Before a robot is loaded there is no attachment to look from: Robot Cam keeps orbiting its
// own target.
TEST_F(SimR3DWindowCameraTest, RobotCamWithoutTheAttachmentUsesTheOrbitCamera) {
  view->UpdateCamera();
  ExpectNear(view->GetTarget(), {0, 100, -150});
  ExpectNear(view->GetEye(), Vector3(0, 100, -150) + view->GetCamera().Offset(45, 180, 15));
}

// The camera sits on the attachment and looks 15 units along its heading and pitch.
TEST_F(SimR3DWindowCameraTest, RobotCamFollowsTheAttachmentsPose) {
  world.Load(RobotWorld::Floor(), {0, 0, 0});
  ASSERT_TRUE(world.robot().IsLoaded());
  world.robot().SetPose({10, 0, 20}, 0.2f, 1.0f, 0);
  Vector3 position, rotation;
  ASSERT_TRUE(world.robot().GetAttachmentPose(0, &position, &rotation));
  view->UpdateCamera();
  ExpectNear(view->GetEye(), position);
  EXPECT_NEAR(rotation.y * 57.29747f, view->GetYaw(), 1e-3);
  EXPECT_NEAR(-rotation.x * 57.29747f, view->GetPitch(), 1e-3);
  ExpectNear(view->GetTarget(), position + view->GetCamera().Offset(view->GetPitch(), view->GetYaw(), 15), 1e-3f);

  view->OnChar('[', 1, 0);
  ASSERT_TRUE(world.robot().GetAttachmentPose(1, &position, &rotation));
  view->UpdateCamera();
  ExpectNear(view->GetEye(), position);
}

// '[' steps through the robot's attachments and wraps to the first.
TEST_F(SimR3DWindowCameraTest, BracketCyclesThroughThreeAttachments) {
  // The sample robot with its last attachment record (type and length, then the name) twice,
  // before the tag that ends the records.
  std::string bytes = testing_support::ReadBytes(Robot::kPath);
  const size_t last = bytes.find("RearCamera") - 6;
  bytes.insert(bytes.size() - 2, bytes.substr(last, bytes.size() - 2 - last));
  const uint32_t length = uint32_t(bytes.size());
  std::memcpy(&bytes[2], &length, 4);
  testing_support::WriteBytes(Robot::kPath, bytes);
  world.Load(RobotWorld::Floor(), {0, 0, 0});
  ASSERT_EQ(3, world.robot().AttachmentCount());
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    view->OnChar('[', 1, 0);
    seen.push_back(view->GetAttachment());
  }
  EXPECT_EQ((std::vector<int>{1, 2, 0, 1}), seen);
}

class SimR3DWindowFrameTest : public SimWorldFixture {
 protected:
  SimR3DWindowFrameTest() : SimWorldFixture(true) {}

  void SetUp() override {
    if (!world.GetDevice()) GTEST_SKIP() << "no device";
    ui::Application::EnsureQt();
    parent.Create("parent", 0, ui::Rect(0, 0, 300, 200), nullptr, 0);
    d3d = gfx::Direct3D::Create(gfx::SDK_VERSION);
  }
  void TearDown() override {
    view.reset();
    if (d3d) d3d->Release();
  }

  ui::Wnd parent;
  gfx::Direct3D* d3d = nullptr;
  std::unique_ptr<SimR3DWindow> view = std::make_unique<SimR3DWindow>();
};

// A view without height gets no swap chain and draws nothing; at a size again it draws.
TEST_F(SimR3DWindowFrameTest, AViewWithoutHeightSkipsItsFramesUntilItHasASize) {
  ASSERT_TRUE(view->Create(&parent, world.GetDevice(), d3d, ui::Rect(0, 0, 120, 2)));
  view->SetIndex(1);
  view->SetRenderEnabled(true);
  EXPECT_FALSE(view->HasSwapChain());
  view->Render();
  EXPECT_EQ(0u, view->PresentCount());

  view->MoveWindow(ui::Rect(0, 0, 120, 90));
  view->ResizeSwapChain();
  ASSERT_TRUE(view->HasSwapChain());
  view->Render();
  EXPECT_EQ(1u, view->PresentCount());
  uint32_t width = 0, height = 0;
  const std::vector<uint32_t> picture = view->GetPresentedImage(width, height);
  ASSERT_EQ(size_t(width) * height, picture.size());
  // The statistics are drawn in red over the grey background.
  int red = 0;
  for (uint32_t pixel : picture) red += (pixel & 0xFFFFFF) == 0xFF0000;
  EXPECT_GT(red, 0);
  EXPECT_TRUE(boxes.texts().empty());
}

// A view wider than the device's depth buffer cannot take its swap chain as the target. The
// failure raised in every frame on the simulation thread reaches the user once, on the
// user-interface thread, and later frames there add no second box.
TEST_F(SimR3DWindowFrameTest, ATargetFailureOnTheSimulationThreadIsShownOnceOnTheUserInterfaceThread) {
  gfx::Surface* depth = nullptr;
  ASSERT_TRUE(gfx::Succeeded(world.GetDevice()->GetDepthStencilSurface(&depth)));
  const int wide = int(depth->Width()) + 50;
  depth->Release();
  parent.MoveWindow(ui::Rect(0, 0, wide + 20, 200));
  ASSERT_TRUE(view->Create(&parent, world.GetDevice(), d3d, ui::Rect(0, 0, wide + 10, 60)));
  view->SetIndex(1);
  view->SetRenderEnabled(true);
  ASSERT_TRUE(view->HasSwapChain());
  {
    PostedMessageBoxes posted;
    std::thread simulation([this] {
      for (int i = 0; i < 5; ++i) view->Render();
    });
    simulation.join();
    EXPECT_TRUE(boxes.texts().empty());
    ui::Application::ProcessEvents();
    EXPECT_EQ(std::vector<std::string>{"swap chained failed to load up"}, boxes.texts());
  }
  view->Render();
  EXPECT_EQ(1u, boxes.texts().size());
}
