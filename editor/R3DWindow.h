#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "geometry/OverlayBuffer.h"
#include "editor/UAxisDisplay.h"
#include "editor/UAxisMove.h"
#include "geometry/LayoutView.h"
#include "geometry/Matrix.h"
#include "geometry/OrbitCamera.h"
#include "geometry/Vector3.h"
#include "geometry/ViewGround.h"

namespace gfx {
class Device;
class Direct3D;
class SwapChain;
class Texture;
class VertexBuffer;
}  // namespace gfx
class BaseObject;
class TextureFont;

// One 3D view of the editor: a child window with a swap chain of its own on the shared device,
// an orbit camera with six view types, the frame of the scene (or of the compiled map), the
// move gizmo and the pick ray under the mouse. Clicks, drags and resizing go to the controller.
class R3DWindow : public LayoutView {
 public:
  enum ViewType { Right, Left, Front, Top, Back, Perspective };

  R3DWindow();
  ~R3DWindow() override;

  bool Create(ui::Wnd* parentWindow, gfx::Device* onDevice, gfx::Direct3D* direct3D, ui::Rect rect);
  void SetIndex(int slot) { index = slot; }
  void SetRenderEnabled(bool enabled) { renderEnabled = enabled; }
  // l, r, f, t, b or p in either case chooses the view type; any other key keeps it.
  void SetViewByKey(char key);
  // The title and, for the fixed types, the preset camera; then a frame.
  void ApplyViewType();
  // A frame of this view: drawn at once, or, while a command runs, when the command ends.
  void Render() override;
  // One frame into the swap chain, presented, now. Nothing without a swap chain or client area.
  void Draw();
  void ToggleHeadlight() { headlightOn = !headlightOn; }
  void ToggleBspView();
  void SetFocusPoint(Vector3 point, bool show);
  void ResizeSwapChain() override;
  // The world ray under a client pixel; false (no ray) before the first frame or without a
  // client area.
  bool GetPickRay(int x, int y, Vector3* origin, Vector3* direction) const;
  // Client pixels and depth of a world point, through this view's own viewport.
  Vector3 ProjectToScreen(Vector3 point) const;
  // The ground, the triad, the active frame, the title and the hover label.
  void DrawOverlays();
  void DrawLabelBox(Vector3 corner, int height, int width, uint32_t colour);
  bool ContainsPoint(int x, int y) const;
  // A destroyed object is no longer hovered.
  void ForgetObject(BaseObject* object);

  // Handlers.
  void OnPaint() override;
  void OnSize(unsigned type, int cx, int cy) override;
  bool OnEraseBkgnd(ui::DC* dc) override { return true; }
  void OnLButtonDown(unsigned flags, ui::Point point) override;
  void OnMButtonDown(unsigned flags, ui::Point point) override;
  void OnRButtonDown(unsigned flags, ui::Point point) override;
  void OnLButtonUp(unsigned flags, ui::Point point) override;
  void OnMouseMove(unsigned flags, ui::Point point) override;
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;

  // Read access for the controller and checks.
  int GetIndex() const { return index; }
  int GetViewType() const { return viewType; }
  const char* GetTitle() const { return title; }
  float GetPitch() const { return camera.pitch; }
  float GetYaw() const { return camera.yaw; }
  Vector3 GetTarget() const { return camera.target; }
  Vector3 GetEye() const { return camera.eye; }
  const Matrix& GetProj() const { return proj; }
  const Matrix& GetView() const { return view; }
  bool IsGizmoShown() const { return gizmoShown; }
  bool IsHeadlightOn() const { return headlightOn; }
  bool IsBspView() const { return bspView; }
  BaseObject* GetHovered() const { return hovered; }
  UAxisMove& GetGizmo() { return gizmo; }
  UAxisDisplay& GetAxisDisplay() { return axisDisplay; }

 private:
  void CreateSwapChain(uint32_t flags);
  void CreateResources();
  void BuildBorder(uint32_t colour);
  void UpdateCamera();
  void BuildMatrices();
  void SetupLights();
  void DrawScene();
  void DrawOctTreeLines();
  bool SetSwapChainTarget();
  // The object under the client pixel becomes the hovered one (none when nothing is hit).
  void HoverAt(ui::Point point);
  // How this view pictures the world around a point, for the gizmo.
  ScreenMap MapAt(const Vector3& point) const;
  // A failure shown once in the view's life.
  void ShowOnce(const char* text);
  ui::Size ClientSize() const;

  bool renderEnabled = false;
  int32_t index = -1;
  UAxisDisplay axisDisplay;
  UAxisMove gizmo;
  int32_t viewType = Perspective;
  char title[100] = "Perspective";
  uint32_t borderColour = 0xFFE4E400;
  bool gizmoShown = false;
  bool headlightOn = false;
  bool bspView = false;
  Vector3 gizmoPos{0, 0, 0};
  TextureFont* font = nullptr;
  BaseObject* hovered = nullptr;
  OrbitCamera camera{3.1415f / 180.0f};
  Matrix proj;
  Matrix view;
  bool framed = false;
  ui::Rect windowRect;
  gfx::Direct3D* d3d = nullptr;
  gfx::Device* device = nullptr;
  ViewGround ground;
  gfx::VertexBuffer* lineVB = nullptr;
  OverlayBuffer borderVB;
  OverlayBuffer labelVB;
  gfx::SwapChain* swapChain = nullptr;
  std::set<std::string> shownMessages;
};
