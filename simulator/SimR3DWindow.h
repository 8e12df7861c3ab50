#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "geometry/LayoutView.h"
#include "geometry/Matrix.h"
#include "geometry/OrbitCamera.h"
#include "geometry/OverlayBuffer.h"
#include "geometry/Vector3.h"
#include "geometry/ViewGround.h"
#include "simulator/SimInterface.h"

namespace gfx {
class Device;
class Direct3D;
class SwapChain;
class Texture;
class VertexBuffer;
struct LockedRect;
}  // namespace gfx
class TextureFont;

// One view of the simulator: a child window with a swap chain of its own on the shared device
// and an orbit camera with seven modes. A normal view draws the ground, the compiled map
// visible from the camera's target, the robot and the statistics. "Robot Cam" looks from one
// of the robot's attachments; in view 0 its picture is rendered into a 256 x 256 texture,
// turned grey, blurred three times, edge-filtered and shown over the whole view.
//
// Every frame runs whole under the world lock (SimInterface::LockWorld), so the two threads'
// render targets, camera fields and the shared grey image never interleave.
class SimR3DWindow : public LayoutView {
 public:
  enum ViewType { Right, Left, Front, Top, Back, Perspective, RobotCam };
  static constexpr int kCameraSize = 256;
  // Rows of the grey image: 512 values, of which 0..255 are used.
  static constexpr int kImageStride = 512;

  SimR3DWindow();
  ~SimR3DWindow() override;

  bool Create(ui::Wnd* parentWindow, gfx::Device* onDevice, gfx::Direct3D* direct3D, ui::Rect rect);
  void SetIndex(int slot) { index = slot; }
  void SetRenderEnabled(bool enabled) { renderEnabled = enabled; }
  // l, r, f, t, b, p or o in either case chooses the mode; any other key keeps it. Then
  // ApplyViewType. Nothing is drawn: the command that calls it draws the shown views.
  void SetViewByKey(char key);
  // The title and, for the five fixed modes, the preset camera.
  void ApplyViewType();
  // One frame, taking the world lock.
  void Render() override;
  // One frame; the caller holds the world lock. Nothing while disabled or without a swap
  // chain or a client area.
  void RenderLocked();
  // A new swap chain at the client size, under the world lock. The picture is then out of
  // date until the next frame.
  void ResizeSwapChain() override;
  void ToggleHeadlight() { headlightOn = !headlightOn; }
  // Each frame: Robot Cam looks from the selected attachment of the robot (from the orbit
  // camera while the robot has no such attachment), every other mode applies the pending
  // pans and zoom and orbits the target.
  void UpdateCamera();

  // The robot camera's filter chain over the locked 256 x 256 picture: grey values shifted
  // one column right, three integer blurs, edge magnitudes, written back as grey texels.
  // Rows are found through the lock's pitch both ways; the two outer rows and columns of
  // the image stay 0.
  void FilterCameraPicture(const gfx::LockedRect& locked);
  void ToGrey(const gfx::LockedRect& locked);
  void Convolve3x3();
  void SobelEdges();
  void WriteGreyTexture(const gfx::LockedRect& locked);

  // Handlers.
  void OnSize(unsigned type, int cx, int cy) override;
  bool OnEraseBkgnd(ui::DC* dc) override { return true; }
  void OnLButtonDown(unsigned flags, ui::Point point) override;
  void OnMButtonDown(unsigned flags, ui::Point point) override;
  void OnRButtonDown(unsigned flags, ui::Point point) override;
  void OnMouseMove(unsigned flags, ui::Point point) override;
  // The mode keys and '[' (the next attachment for Robot Cam) end by drawing every shown view.
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;

  // Read access for the controller and checks.
  int GetIndex() const { return index; }
  int GetViewType() const { return viewType; }
  const char* GetTitle() const { return title; }
  int GetAttachment() const { return attachment; }
  float GetPitch() const { return camera.pitch; }
  float GetYaw() const { return camera.yaw; }
  Vector3 GetTarget() const { return camera.target; }
  Vector3 GetEye() const { return camera.eye; }
  const OrbitCamera& GetCamera() const { return camera; }
  bool HasSwapChain() const { return swapChain != nullptr; }
  bool IsHeadlightOn() const { return headlightOn; }
  // The shared grey image (rows of kImageStride bytes).
  static const uint8_t* GreyImage() { return greyImage; }

 private:
  using GreyRow = std::array<uint8_t, kCameraSize>;

  static SimInterface::WorldLock LockWorld();
  // Runs a 3 x 3 filter (three rows in, one row out) over rows and columns 2..253 of the grey
  // image.
  template <typename RowFilter>
  static void FilterRowsInPlace(RowFilter filter);
  void CreateSwapChain(uint32_t backBuffers, bool depth);
  void CreateResources();
  void BuildBorder();
  // Looks from the selected attachment; false when the robot has none of that number.
  bool FollowAttachment();
  void SetMatrices(bool robotCam);
  void DrawBackground();
  void DrawStats();
  void DrawFilteredPicture();
  // A failure shown once in the view's life (on the user-interface thread).
  void ShowOnce(const char* text);
  ui::Size ClientSize() const;

  int rendering1 = -1, rendering2 = -1, windowRendering = -1, rendering3 = -1, rendering4 = -1;
  bool renderEnabled = false;
  int32_t index = -1;
  int32_t viewType = Perspective;
  char title[100] = "Perspective";
  int32_t attachment = 0;
  uint32_t borderColour = 0xFFE4E400;
  bool headlightOn = false;
  TextureFont* font = nullptr;
  OrbitCamera camera{0.017452778f};
  Matrix proj;
  Matrix view;
  ui::Rect windowRect;
  gfx::Direct3D* d3d = nullptr;
  gfx::Device* device = nullptr;
  ViewGround ground;
  OverlayBuffer borderVB;
  gfx::Texture* renderTarget = nullptr;
  gfx::Texture* filterTexture = nullptr;
  int32_t cameraSize = kCameraSize;
  gfx::SwapChain* swapChain = nullptr;
  std::mutex shownLock;
  std::set<std::string> shownMessages;

  static uint8_t greyImage[kImageStride * kImageStride];
};
