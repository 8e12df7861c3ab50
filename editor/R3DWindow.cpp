/*
 * A single 3D view window. It owns a swap chain on the shared device, a dynamic line buffer for
 * the octree's box lines, border and label overlay buffers, a font, a camera and a gizmo. Render
 * draws at once, or, while the interface runs a command, only marks the view out of date so that
 * the command's end draws it. Draw targets the swap chain's back buffer, draws the scene under one
 * device frame lock and presents it. The view and projection matrices built during a frame are the
 * ones that picking and screen projection use afterwards.
 */
#include "editor/R3DWindow.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "compiler/MyBspCompiler.h"
#include "editor/Interface.h"
#include "geometry/FrameStates.h"
#include "geometry/OverlayFont.h"
#include "editor/ScreenCoordinate.h"
#include "geometry/TextureFont.h"
#include "geometry/ViewPreset.h"
#include "geometry/ViewGround.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/SwapChain.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/gfxutil/MatrixMath.h"
#include "platform/sys/MessageBox.h"
#include "platform/sys/Rand.h"
#include "scene/BaseObject.h"
#include "scene/OctTree.h"
#include "scene/VTManager.h"

namespace {

constexpr uint32_t kLineBytes = 160000;
constexpr uint32_t kLineFormat = 0x042;    // position, diffuse
constexpr uint32_t kTextColour = 0xFF707070;

gfx::Vector3 ToDevice(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Applies the initial view type: this sets its title and, for a fixed view, its preset camera.
R3DWindow::R3DWindow() { ApplyViewType(); }

// Releases the line buffer and the swap chain, deletes the font, then destroys the window.
R3DWindow::~R3DWindow() {
  if (lineVB) lineVB->Release();
  if (swapChain) swapChain->Release();
  delete font;
  DestroyWindow();
}

// Shows each message text at most once for this view; every repeat after the first is silent.
void R3DWindow::ShowOnce(const char* text) {
  if (shownMessages.insert(text).second) sys::MessageBox(text);
}

ui::Size R3DWindow::ClientSize() const {
  const ui::Rect client = GetClientRect();
  return {client.Width(), client.Height()};
}

// The rect is kept for ContainsPoint. If the window cannot be made, false is returned before any
// device resource is created. A line buffer that fails is reported, but Create still returns true,
// and every frame then skips the octree lines.
bool R3DWindow::Create(ui::Wnd* parentWindow, gfx::Device* onDevice, gfx::Direct3D* direct3D, ui::Rect rect) {
  windowRect = rect;
  d3d = direct3D;
  device = onDevice;
  if (!ui::Wnd::Create("RenderWindow", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER, rect, parentWindow, 0))
    return false;
  // The first swap chain asks for a lockable back buffer and sets no size of its own; only a
  // resize passes flags 0 and the client size.
  CreateSwapChain(gfx::PRESENTFLAG_LOCKABLE_BACKBUFFER);
  if (device &&
      (gfx::Failed(device->CreateVertexBuffer(kLineBytes, gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY, kLineFormat,
                                              gfx::POOL_DEFAULT, &lineVB)) ||
       !lineVB)) {
    lineVB = nullptr;
    sys::MessageBox("Failed octgrid Vertex Buffer");
  }
  const ui::Size client = ClientSize();
  axisDisplay.Init(device, 40, client.cy - 40, 40);
  gizmo.Init(device, 200, 200, 80);
  // The random generator is reseeded from the current time every time a view is created.
  sys::srand(static_cast<unsigned>(std::time(nullptr)));
  CreateResources();
  return true;
}

// The back buffer takes the adapter's current display format. Width and height are set from the
// client size only when flags is 0. A failed creation leaves swapChain null, and Draw then draws
// nothing.
void R3DWindow::CreateSwapChain(uint32_t flags) {
  if (!device || !d3d) return;
  gfx::DisplayMode mode{};
  d3d->GetAdapterDisplayMode(gfx::ADAPTER_DEFAULT, &mode);
  gfx::PresentParameters pp{};
  pp.BackBufferFormat = mode.Format;
  pp.BackBufferCount = 1;
  pp.SwapEffect = gfx::SWAPEFFECT_DISCARD;
  pp.DeviceWindow = this;
  pp.Windowed = true;
  pp.Flags = flags;
  if (flags == 0) {
    const ui::Size client = ClientSize();
    pp.BackBufferWidth = static_cast<uint32_t>(client.cx);
    pp.BackBufferHeight = static_cast<uint32_t>(client.cy);
  }
  if (gfx::Failed(device->CreateAdditionalSwapChain(&pp, &swapChain))) swapChain = nullptr;
}

void R3DWindow::CreateResources() {
  if (!device) return;
  // If the ground cannot be created, the function stops here: no border, font or label buffer is
  // made. DrawOverlays then shows no border, title or label.
  if (!ground.Create(device, "c:\\Pelloq\\Dravik\\models\\3dwindow.bmp", 100, -10)) return;
  if (borderVB.Create(device, 24, "Failed focus Vertex Buffer")) BuildBorder(borderColour);
  font = OverlayFont::Create(device, 8);
  labelVB.Create(device, 6, "Failed BillBoard Vertex Buffer");
}

// Writes the border for the current client size. Create and ResizeSwapChain both call it, so the
// border follows the window's size.
void R3DWindow::BuildBorder(uint32_t colour) {
  if (!borderVB.IsCreated()) return;
  const ui::Size client = ClientSize();
  borderVB.WriteBorder(float(client.cx), float(client.cy), colour, "failed lock of border VB");
}

// An unknown key leaves the view type as it is but still reapplies it. This resets the title and
// puts a fixed view's camera back to its preset.
void R3DWindow::SetViewByKey(char key) {
  const int type = ViewPreset::FindKey(key);
  if (type >= 0) viewType = type;
  ApplyViewType();
}

void R3DWindow::ApplyViewType() {
  const ViewPreset& preset = ViewPreset::Of(viewType);
  std::snprintf(title, sizeof(title), "%s", preset.title);
  // The perspective view keeps its current camera; only a fixed view snaps to its preset and asks
  // for a frame.
  if (viewType == Perspective) return;
  camera.SetPreset(preset.pitch, preset.yaw, preset.target);
  Render();
}

void R3DWindow::ToggleBspView() {
  bspView = !bspView;
  // theVTManager is shared, so its skipFill flag is set from this view's new state.
  theVTManager.skipFill = bspView;
}

// Pending pans and zoom move the target, then the eye is placed 15 units from it.
void R3DWindow::UpdateCamera() {
  camera.ApplyPendingMoves();
  camera.PlaceEye();
  // A shown gizmo is placed again at its world point, so its screen origin follows the moved
  // camera.
  if (gizmoShown) SetFocusPoint(gizmoPos, true);
}

// Reached only through a frame, after Draw has checked that both client sides are positive. The
// aspect's division is therefore by a positive height. Setting framed is what lets GetPickRay work
// from then on.
void R3DWindow::BuildMatrices() {
  const ui::Size client = ClientSize();
  gfx::Matrix m;
  if (viewType == Perspective)
    gfxutil::MatrixPerspectiveFovLH(&m, 1.0f, 1.0472f, 1.01f, 10000.0f);
  else
    gfxutil::MatrixPerspectiveFovLH(&m, 0.785398f, float(client.cx) / float(client.cy), 1.0f, 400.0f);
  proj = Matrix(m);
  const gfx::Vector3 e = ToDevice(camera.eye), t = ToDevice(camera.target), u = ToDevice(camera.up);
  gfxutil::MatrixLookAtLH(&m, &e, &t, &u);
  view = Matrix(m);
  framed = true;
}

bool R3DWindow::SetSwapChainTarget() {
  gfx::Surface* backBuffer = nullptr;
  gfx::Surface* depth = nullptr;
  swapChain->GetBackBuffer(0, gfx::BACKBUFFER_TYPE_MONO, &backBuffer);
  device->GetDepthStencilSurface(&depth);
  // The surfaces are released whether or not the target was set. The result is false when either
  // surface is missing or the device refused the target.
  const bool targeted = backBuffer && depth && gfx::Succeeded(device->SetRenderTarget(backBuffer, depth));
  if (backBuffer) backBuffer->Release();
  if (depth) depth->Release();
  return targeted;
}

void R3DWindow::Render() {
  if (theInterface.DefersFrames())
    MarkOutOfDate();
  else
    Draw();
}

void R3DWindow::Draw() {
  if (!renderEnabled || !device || !swapChain) return;
  const ui::Size client = ClientSize();
  if (client.cx <= 0 || client.cy <= 0) return;
  // The view counts as drawn before drawing. A target that cannot be set only shows its message
  // once, and the frame is still cleared, drawn and presented.
  MarkDrawn();
  if (!SetSwapChainTarget()) ShowOnce("swap chained failed to load up");
  {
    // The frame's thousands of device calls each find the device lock already held.
    gfx::Device::FrameLock frame(*device);
    device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFFC0C0C0, 1.0f, 0);
    if (gfx::Succeeded(device->BeginScene())) {
      DrawScene();
      device->EndScene();
    }
  }
  swapChain->Present(nullptr, nullptr, nullptr, nullptr);
}

void R3DWindow::DrawScene() {
  const gfx::Matrix identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  device->SetTransform(gfx::TS_WORLD, &identity);
  // The camera and matrices are brought up to date before the transforms are set, so this frame
  // and later picks use the same matrices.
  UpdateCamera();
  BuildMatrices();
  const gfx::Matrix viewMatrix = view.ToDevice(), projMatrix = proj.ToDevice();
  device->SetTransform(gfx::TS_VIEW, &viewMatrix);
  device->SetTransform(gfx::TS_PROJECTION, &projMatrix);
  ground.SetFrameStates();
  FrameStates::SetLinearFilters(device);
  SetupLights();
  // World is reset to identity again before the octree lines, after the frame and light states
  // have been set.
  device->SetTransform(gfx::TS_WORLD, &identity);
  DrawOctTreeLines();
  device->SetRenderState(gfx::RS_LIGHTING, 1);
  device->SetRenderState(gfx::RS_AMBIENT, 0x77FFFFFF);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  if (bspView) {
    device->SetRenderState(gfx::RS_LIGHTING, 0);
    // The BSP view turns lighting off and draws the compiled BSP around the camera target instead
    // of the VT manager's scene.
    theBspCompiler.Render(camera.target);
  } else {
    theVTManager.Render(device);
  }
  if (gizmoShown) {
    gizmo.Update(MapAt(gizmoPos));
    gizmo.Render();
  }
}

// The octree's box lines; writing them also fills the draw queue, so a refused lock leaves the
// queue empty for this frame.
void R3DWindow::DrawOctTreeLines() {
  void* cursor = nullptr;
  // The whole buffer is locked. CollectRenderables advances the cursor and counts the lines it
  // writes; no further checks are made against the buffer size.
  if (!lineVB || gfx::Failed(lineVB->Lock(0, 0, &cursor, 0)) || !cursor) return;
  int lines = 0;
  theOctTree.CollectRenderables(&cursor, &lines);
  lineVB->Unlock();
  device->SetTexture(0, nullptr);
  device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
  device->SetStreamSource(0, lineVB, 16);
  device->SetVertexShader(kLineFormat);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  // Each vertex is 16 bytes. Lighting is off, so the lines keep their vertex colours, and a frame
  // with no lines draws nothing.
  if (lines > 0) device->DrawPrimitive(gfx::PT_LINELIST, 0, static_cast<uint32_t>(lines));
}

void R3DWindow::SetupLights() {
  device->SetRenderState(gfx::RS_LOCALVIEWER, 1);
  device->SetRenderState(gfx::RS_LIGHTING, 1);
  gfx::Light point{};
  point.Type = gfx::LIGHT_POINT;
  point.Diffuse = point.Specular = {0.7f, 0.7f, 0.7f, 0};
  point.Ambient = {0.8f, 0.8f, 0.8f, 0};
  point.Position = {50, 50, 50};
  point.Range = 580;
  point.Attenuation0 = 1;
  // The point light is set at index 1 but stays disabled. Only the headlight at index 0 can light
  // the scene, depending on headlightOn.
  device->SetLight(1, &point);
  device->LightEnable(1, false);
  gfx::Light headlight{};
  headlight.Type = gfx::LIGHT_DIRECTIONAL;
  headlight.Specular = {1, 1, 1, 1};
  headlight.Position = ToDevice(camera.eye);
  const gfx::Vector3 toTarget = ToDevice(camera.target - camera.eye);
  // The headlight points from the eye to the target. Example: eye (0, 0, -15) and target at the
  // origin give the direction (0, 0, 1).
  gfxutil::Vec3Normalize(&headlight.Direction, &toTarget);
  headlight.Range = 1000;
  headlight.Falloff = 1.0f;
  headlight.Attenuation0 = 1;
  headlight.Theta = 2.5f;
  headlight.Phi = 3.14f;
  device->SetLight(0, &headlight);
  device->LightEnable(0, headlightOn);
  device->SetRenderState(gfx::RS_SPECULARENABLE, 1);
  gfx::Material material{};
  material.Diffuse = material.Ambient = material.Specular = {1, 1, 1, 1};
  material.Power = 0.3f;
  device->SetMaterial(&material);
  device->SetRenderState(gfx::RS_SPECULARMATERIALSOURCE, gfx::MCS_MATERIAL);
  // The ambient is full white here; DrawScene lowers it again after the octree lines.
  device->SetRenderState(gfx::RS_AMBIENT, 0xFFFFFFFF);
  device->SetRenderState(gfx::RS_AMBIENTMATERIALSOURCE, gfx::MCS_COLOR1);
}

void R3DWindow::SetFocusPoint(Vector3 point, bool show) {
  gizmoPos = point;
  gizmoShown = show;
  // Hiding only clears the flag. Showing projects the point with the matrices of the last frame
  // and places the gizmo there.
  if (!show) return;
  const Vector3 s = ProjectToScreen(point);
  gizmo.SetOrigin(s.x, s.y, MapAt(point));
}

ScreenMap R3DWindow::MapAt(const Vector3& point) const {
  const ui::Size client = ClientSize();
  // A negative client side is clamped to 0 before the screen map is made.
  return ScreenMap::At(point, view, proj, float(std::max(client.cx, 0)), float(std::max(client.cy, 0)));
}

void R3DWindow::ResizeSwapChain() {
  // With index -1, nothing is rebuilt.
  if (index == -1) return;
  if (swapChain) swapChain->Release();
  swapChain = nullptr;
  // The new swap chain gets flags 0, so its back buffer takes the new client size without the
  // lockable flag. The view is marked out of date so that the next paint draws it.
  CreateSwapChain(0);
  MarkOutOfDate();
  BuildBorder(borderColour);
  axisDisplay.SetOrigin(40, ClientSize().cy - 40);
}

bool R3DWindow::GetPickRay(int x, int y, Vector3* origin, Vector3* direction) const {
  const ui::Size client = ClientSize();
  // False until a frame has built the matrices, or while the client area is empty.
  if (!framed || client.cx <= 0 || client.cy <= 0) return false;
  const float w = float(client.cx), h = float(client.cy);
  // Example: the centre pixel (w/2, h/2) gives v = (0, 0, 1), so the direction is the third row of
  // the inverse view matrix, the camera's forward axis. The origin is that matrix's translation
  // row, the eye position.
  const Vector3 v((2.0f * x / w - 1) / proj.m[0][0], -(2.0f * y / h - 1) / proj.m[1][1], 1);
  gfx::Matrix inverse;
  const gfx::Matrix viewMatrix = view.ToDevice();
  if (!gfxutil::MatrixInverse(&inverse, nullptr, &viewMatrix)) return false;
  const auto& m = inverse.m;
  *direction = Vector3(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                       v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]);
  *origin = Vector3(m[3][0], m[3][1], m[3][2]);
  return true;
}

Vector3 R3DWindow::ProjectToScreen(Vector3 point) const {
  const ui::Size client = ClientSize();
  const gfx::Viewport viewport{0, 0, static_cast<uint32_t>(std::max(client.cx, 0)),
                               static_cast<uint32_t>(std::max(client.cy, 0)), 0.0f, 1.0f};
  const gfx::Matrix projMatrix = proj.ToDevice(), viewMatrix = view.ToDevice();
  const gfx::Vector3 p = ToDevice(point);
  gfx::Vector3 out{};
  // The viewport is the whole client area with depth 0 to 1. The result is screen x and y in
  // pixels plus the depth in z.
  gfxutil::Vec3Project(&out, &p, &viewport, &projMatrix, &viewMatrix, nullptr);
  return {out.x, out.y, out.z};
}

void R3DWindow::DrawOverlays() {
  if (!device) return;
  ground.Draw();
  axisDisplay.Update(view);
  axisDisplay.Render();
  // Only the active view draws its border.
  if (theInterface.IsActiveView(index)) borderVB.Draw(gfx::PT_TRIANGLELIST, 8);
  if (!font) return;
  font->DrawText(5, 5, kTextColour, title, 0);
  if (!hovered || !hovered->GetName()) return;
  Vector3 s = ProjectToScreen(hovered->GetPosition());
  s.x -= 20;
  s.y -= 20;
  float w = 0, h = 0;
  font->DrawTextMeasured(s.x, s.y, kTextColour, hovered->GetName(), &w, &h);
  // The box starts 4 pixels left of the text and is 8 pixels wider than it. Example: a text 30
  // wide at x = 100 gets a box from 96 to 134. The grey text is drawn first only to be measured;
  // the black text is drawn again over the translucent box.
  DrawLabelBox(Vector3(s.x - 4, s.y, s.z), ScreenCoordinate::Truncate(h), ScreenCoordinate::Truncate(w + 8), 0x9500FF00);
  font->DrawText(s.x, s.y, 0xFF000000, hovered->GetName(), 0);
}

void R3DWindow::DrawLabelBox(Vector3 corner, int height, int width, uint32_t colour) {
  if (!device || !labelVB.IsCreated()) return;
  OverlayVertex box[6];
  OverlayBuffer::WriteRectangle(box, corner.x, corner.y, corner.x + width, corner.y + height, colour, 0);
  if (!labelVB.Write(box, 6, "failed lock of billboard VB")) return;
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  // Blending is enabled for the translucent box. Lighting and blending are switched back
  // afterwards, and culling is left off.
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  device->SetTexture(0, nullptr);
  labelVB.Draw(gfx::PT_TRIANGLELIST, 2);
  device->SetRenderState(gfx::RS_LIGHTING, 1);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
}

bool R3DWindow::ContainsPoint(int x, int y) const {
  // Bounds are in the rect given to Create, with the right and bottom edges included.
  return x >= windowRect.left && x <= windowRect.right && y >= windowRect.top && y <= windowRect.bottom;
}

void R3DWindow::ForgetObject(BaseObject* object) {
  if (hovered == object) hovered = nullptr;
}

// An expose shows the last picture (the window paints it itself); only a picture that is out of
// date is drawn again, and not while a command runs, which draws every shown view at its end.
void R3DWindow::OnPaint() {
  if (IsOutOfDate() && !theInterface.DefersFrames() && theInterface.IsShownView(index)) Draw();
}

void R3DWindow::OnSize(unsigned type, int cx, int cy) {
  // With index -1, the new size is not passed on.
  if (index != -1) theInterface.OnViewResized(index, {cx, cy});
}

// A press is a command: it makes this view the active one (its frame moves here) and may place
// and select, so every shown view draws when it ends.
void R3DWindow::OnLButtonDown(unsigned flags, ui::Point point) {
  theInterface.RunCommand([&] {
    theInterface.SetActiveView(index);
    camera.lastMouse = point;
    SetFocus();
    // A shown gizmo takes the press first. A taken press, or one with Ctrl held, selects nothing.
    // Shift makes the click additive.
    const bool taken = gizmoShown && gizmo.OnLButtonDown(flags, point.x, point.y);
    Vector3 origin, direction;
    if (!(flags & ui::MK_CONTROL) && !taken && GetPickRay(point.x, point.y, &origin, &direction))
      theInterface.ClickAt(origin, direction, (flags & ui::MK_SHIFT) != 0);
  });
  Default();
}

void R3DWindow::OnMButtonDown(unsigned flags, ui::Point point) {
  theInterface.RunCommand([&] {
    // Middle and right presses only activate this view and record the mouse position used for
    // camera drags.
    theInterface.SetActiveView(index);
    camera.lastMouse = point;
  });
}

void R3DWindow::OnRButtonDown(unsigned flags, ui::Point point) {
  theInterface.RunCommand([&] {
    theInterface.SetActiveView(index);
    camera.lastMouse = point;
  });
}

// Any release ends a gizmo drag, also one whose gizmo was hidden meanwhile.
void R3DWindow::OnLButtonUp(unsigned flags, ui::Point point) {
  gizmo.EndDrag();
  Default();
}

void R3DWindow::HoverAt(ui::Point point) {
  Vector3 origin, direction;
  // Without a frame there is no ray, and hovered stays null.
  if (GetPickRay(point.x, point.y, &origin, &direction)) hovered = theOctTree.PickObject(origin, direction, true);
}

// A plain move draws this view with the label of the object under the mouse. A step of a gizmo
// drag moves the tool's objects: as a command it draws every shown view once, this one with
// its label.
void R3DWindow::OnMouseMove(unsigned flags, ui::Point point) {
  // Cleared first, so a move that is forwarded to the active view leaves no label here.
  hovered = nullptr;
  if (!theInterface.ForwardMouseMove(index, flags, point)) return;
  // A move without the left button ends any gizmo drag, even one whose release this window never
  // saw.
  if (!(flags & ui::MK_LBUTTON)) gizmo.EndDrag();
  if (flags & ui::MK_CONTROL) {
    // A camera drag in a fixed view turns it into the perspective view. Only this view draws,
    // because Render is called outside RunCommand.
    if (camera.Drag(flags, point) && viewType != Perspective) {
      viewType = Perspective;
      std::snprintf(title, sizeof(title), "%s", "Perspective");
    }
    Render();
  } else if (gizmoShown && gizmo.OnMouseMove(flags, point.x, point.y)) {
    // The gizmo's step moves the tool's objects so that their picture follows the mouse.
    theInterface.RunCommand([&] {
      theInterface.ApplyTool(gizmo.GetDelta(), false, false);
      HoverAt(point);
    });
  } else {
    HoverAt(point);
    Render();
  }
  // The position is recorded only for a handled move, so the next drag step is measured from here.
  camera.lastMouse = point;
}

void R3DWindow::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  const int lower = std::tolower(static_cast<int>(ch & 0xFF));
  // Only the low byte is lowered, so 'L' and 'l' act alike. The zero check is needed because
  // strchr also finds the string's terminating NUL.
  if (lower && std::strchr("lrftbp", lower))
    theInterface.RunCommand([this, lower] { SetViewByKey(static_cast<char>(lower)); });
  Default();
}
