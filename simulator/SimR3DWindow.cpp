#include "simulator/SimR3DWindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "geometry/FrameStates.h"
#include "geometry/OverlayFont.h"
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
#include "simulator/SimInterface.h"
#include "simulator/SimProfiler.h"

uint8_t SimR3DWindow::greyImage[kImageStride * kImageStride] = {};

namespace {

constexpr float kToDegrees = 57.29747f;
constexpr uint32_t kQuadFormat = 0x144;    // pre-transformed position, diffuse, one texture pair
constexpr uint32_t kTextColour = 0xFF707070;
constexpr uint32_t kStatsColour = 0xFFFF0000;
constexpr int kFirst = 2, kLast = 253;  // the rows and columns the filters write

struct QuadVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

gfx::Vector3 ToDevice(const Vector3& v) { return {v.x, v.y, v.z}; }

// A row of a locked 32-bit picture.
uint32_t* TexelRow(const gfx::LockedRect& locked, int row) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + ptrdiff_t(row) * locked.Pitch);
}

}  // namespace

SimR3DWindow::SimR3DWindow() { ApplyViewType(); }

SimR3DWindow::~SimR3DWindow() {
  if (swapChain) swapChain->Release();
  if (renderTarget) renderTarget->Release();
  if (filterTexture) filterTexture->Release();
  delete font;
  DestroyWindow();
}

void SimR3DWindow::ShowOnce(const char* text) {
  {
    std::lock_guard lock(shownLock);
    if (!shownMessages.insert(text).second) return;
  }
  sys::MessageBox(text);
}

ui::Size SimR3DWindow::ClientSize() const {
  uint32_t width = 0, height = 0;
  GetClientSize(width, height);
  return {int(width), int(height)};
}

bool SimR3DWindow::Create(ui::Wnd* parentWindow, gfx::Device* onDevice, gfx::Direct3D* direct3D, ui::Rect rect) {
  windowRect = rect;
  d3d = direct3D;
  device = onDevice;
  if (!ui::Wnd::Create("RenderWindow", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER, rect, parentWindow, 0))
    return false;
  CreateSwapChain(2, true);
  cameraSize = kCameraSize;
  if (device) {
    if (gfx::Failed(device->CreateTexture(kCameraSize, kCameraSize, 1, gfx::USAGE_RENDERTARGET, gfx::FMT_X8R8G8B8,
                                          gfx::POOL_DEFAULT, &renderTarget)))
      renderTarget = nullptr;
    if (gfx::Failed(device->CreateTexture(kCameraSize, kCameraSize, 1, gfx::USAGE_DYNAMIC, gfx::FMT_X8R8G8B8,
                                          gfx::POOL_DEFAULT, &filterTexture)))
      filterTexture = nullptr;
  }
  sys::srand(static_cast<unsigned>(std::time(nullptr)));
  CreateResources();
  int* entries[] = {&rendering1, &rendering2, &windowRendering, &rendering3, &rendering4};
  const char* names[] = {"Rendering1", "Rendering2", "Window Rendering", "Rendering3", "Rendering4"};
  for (int i = 0; i < 5; ++i) {
    *entries[i] = theSimProfiler.Find(names[i]);
    if (*entries[i] < 0) *entries[i] = theSimProfiler.AddEntry(names[i], false);
  }
  return true;
}

// The first chain has two back buffers and a depth buffer of its own; chains re-created on
// resizing draw with the device's depth buffer.
void SimR3DWindow::CreateSwapChain(uint32_t backBuffers, bool depth) {
  if (!device || !d3d) return;
  gfx::DisplayMode mode{};
  d3d->GetAdapterDisplayMode(gfx::ADAPTER_DEFAULT, &mode);
  const ui::Size client = ClientSize();
  gfx::PresentParameters pp{};
  pp.BackBufferWidth = static_cast<uint32_t>(client.cx);
  pp.BackBufferHeight = static_cast<uint32_t>(client.cy);
  pp.BackBufferFormat = mode.Format;
  pp.BackBufferCount = backBuffers;
  pp.SwapEffect = gfx::SWAPEFFECT_DISCARD;
  pp.DeviceWindow = this;
  pp.Windowed = true;
  pp.EnableAutoDepthStencil = depth;
  pp.AutoDepthStencilFormat = gfx::FMT_D16;
  if (gfx::Failed(device->CreateAdditionalSwapChain(&pp, &swapChain))) swapChain = nullptr;
}

void SimR3DWindow::CreateResources() {
  if (!device) return;
  if (!ground.Create(device, "\\Pelloq\\Dravik\\models\\3dwindow.bmp", 400, -2000)) return;
  if (borderVB.Create(device, 24, "Failed focus Vertex Buffer")) BuildBorder();
  font = OverlayFont::Create(device, 8);
}

void SimR3DWindow::BuildBorder() {
  if (!borderVB.IsCreated()) return;
  const ui::Size client = ClientSize();
  borderVB.WriteBorder(float(client.cx), float(client.cy), borderColour, "failed lock of border VB");
}

// Camera fields are read by frames on the simulation thread, so they change under the world
// lock; none exists before the world does.
SimInterface::WorldLock SimR3DWindow::LockWorld() {
  if (theSimInterface) return theSimInterface->LockWorld();
  return SimInterface::WorldLock();
}

// The views' fixed types and Robot Cam, key 'o'.
void SimR3DWindow::SetViewByKey(char key) {
  const int type = std::tolower(static_cast<unsigned char>(key)) == 'o' ? RobotCam : ViewPreset::FindKey(key);
  {
    auto lock = LockWorld();
    if (type >= 0) viewType = type;
  }
  ApplyViewType();
}

void SimR3DWindow::ApplyViewType() {
  auto lock = LockWorld();
  if (viewType == RobotCam) {
    std::snprintf(title, sizeof(title), "%s", "Robot Cam");
    return;
  }
  const ViewPreset& preset = ViewPreset::Of(viewType);
  std::snprintf(title, sizeof(title), "%s", preset.title);
  if (viewType != Perspective) camera.SetPreset(preset.pitch, preset.yaw, preset.target);
}

// Robot Cam looks from its attachment 15 units ahead; without that attachment (no robot
// loaded yet) the view keeps its own orbit camera.
void SimR3DWindow::UpdateCamera() {
  Robot* robot = theSimInterface ? &theSimInterface->GetRobot() : nullptr;
  if (viewType == RobotCam && FollowAttachment()) {
    robot->SetDrawAttachments(false);
    return;
  }
  camera.ApplyPendingMoves();
  camera.PlaceEye();
  if (robot) robot->SetDrawAttachments(true);
}

bool SimR3DWindow::FollowAttachment() {
  Vector3 position, rotation;
  if (!theSimInterface || !theSimInterface->GetRobot().GetAttachmentPose(attachment, &position, &rotation))
    return false;
  camera.eye = position;
  camera.yaw = rotation.y * kToDegrees;
  camera.pitch = -rotation.x * kToDegrees;
  camera.target = position + camera.Offset(camera.pitch, camera.yaw, OrbitCamera::kDistance);
  return true;
}

// Every mode uses the same projection; a view without height gets aspect 1.
void SimR3DWindow::SetMatrices(bool robotCam) {
  const ui::Size client = ClientSize();
  const float aspect = robotCam || client.cy <= 0 ? 1.0f : float(client.cx) / float(client.cy);
  gfx::Matrix m;
  const gfx::Vector3 e = ToDevice(camera.eye), t = ToDevice(camera.target), u = ToDevice(camera.up);
  gfxutil::MatrixLookAtLH(&m, &e, &t, &u);
  view = Matrix(m);
  device->SetTransform(gfx::TS_VIEW, &m);
  gfxutil::MatrixPerspectiveFovLH(&m, 0.785398f, aspect, 1.0f, 400.0f);
  proj = Matrix(m);
  device->SetTransform(gfx::TS_PROJECTION, &m);
}

void SimR3DWindow::Render() {
  if (!theSimInterface) return;
  auto lock = theSimInterface->LockWorld();
  RenderLocked();
}

void SimR3DWindow::RenderLocked() {
  theSimProfiler.Start(windowRendering);
  theSimProfiler.Start(rendering1);
  const ui::Size client = ClientSize();
  if (!renderEnabled || !device || !swapChain || client.cx <= 0 || client.cy <= 0) return;
  const bool robotCam = viewType == RobotCam && index == 0 && renderTarget && filterTexture;
  gfx::Surface* backBuffer = nullptr;
  gfx::Surface* depth = nullptr;
  gfx::Surface* cameraSurface = nullptr;
  swapChain->GetBackBuffer(0, gfx::BACKBUFFER_TYPE_MONO, &backBuffer);
  device->GetDepthStencilSurface(&depth);
  if (renderTarget) renderTarget->GetSurfaceLevel(0, &cameraSurface);
  if (gfx::Failed(device->SetRenderTarget(robotCam ? cameraSurface : backBuffer, depth)))
    ShowOnce("swap chained failed to load up");
  device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFFC0C0C0, 1.0f, 0);
  if (gfx::Succeeded(device->BeginScene())) {
    const gfx::Matrix identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    device->SetTransform(gfx::TS_WORLD, &identity);
    UpdateCamera();
    SetMatrices(robotCam);
    ground.SetFrameStates();
    device->SetTransform(gfx::TS_WORLD, &identity);
    device->SetRenderState(gfx::RS_LIGHTING, 1);
    DrawBackground();
    theSimInterface->ResetPrimitiveCount();
    device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    theSimProfiler.Stop(rendering1);
    theSimProfiler.Start(rendering3);
    theSimInterface->GetMap().Render(camera.target);
    theSimInterface->GetRobot().Render();
    theSimProfiler.Stop(rendering3);
    if (viewType != RobotCam) DrawStats();
    device->EndScene();
  }
  theSimProfiler.Start(rendering2);
  if (robotCam) {
    device->SetRenderTarget(backBuffer, depth);
    DrawFilteredPicture();
  }
  swapChain->Present(nullptr, nullptr, nullptr, nullptr);
  MarkDrawn();
  for (gfx::Surface* surface : {backBuffer, depth, cameraSurface})
    if (surface) surface->Release();
  theSimProfiler.Stop(rendering2);
  theSimProfiler.Stop(windowRendering);
}

void SimR3DWindow::DrawBackground() {
  ground.Draw();
  if (theSimInterface->IsActiveView(index)) borderVB.Draw(gfx::PT_TRIANGLELIST, 8);
  if (font) font->DrawText(5, 5, kTextColour, title, 0);
}

void SimR3DWindow::DrawStats() {
  if (!font) return;
  char line[100];
  std::snprintf(line, sizeof(line), "Sims per Second %d", theSimInterface->GetSimsPerSecond());
  font->DrawText(2, 0, kStatsColour, line, 0);
  std::snprintf(line, sizeof(line), "Processor Utilization %8.6f", double(theSimInterface->GetUtilisation()));
  font->DrawText(2, 10, kStatsColour, line, 0);
  std::snprintf(line, sizeof(line), "Primitive Count %8d", theSimInterface->GetPrimitiveCount());
  font->DrawText(2, 20, kStatsColour, line, 0);
}

// The camera picture copied into the lockable texture, filtered there and drawn over the
// whole client area; a refused lock draws the texture as it was.
void SimR3DWindow::DrawFilteredPicture() {
  gfx::Surface* source = nullptr;
  gfx::Surface* dest = nullptr;
  renderTarget->GetSurfaceLevel(0, &source);
  filterTexture->GetSurfaceLevel(0, &dest);
  if (source && dest) device->CopyRects(source, nullptr, 0, dest, nullptr);
  if (source) source->Release();
  if (dest) dest->Release();
  gfx::LockedRect locked{};
  if (gfx::Succeeded(filterTexture->LockRect(0, &locked, nullptr, gfx::LOCK_DISCARD | gfx::LOCK_NOSYSLOCK)) &&
      locked.pBits) {
    theSimProfiler.Start(rendering4);
    FilterCameraPicture(locked);
    theSimProfiler.Stop(rendering4);
    filterTexture->UnlockRect(0);
  }
  if (gfx::Failed(device->BeginScene())) return;
  const ui::Size client = ClientSize();
  const float w = float(client.cx), h = float(client.cy);
  const uint32_t white = 0xFFFFFFFF;
  const QuadVertex quad[4] = {
      {w, 0, 0, 1, white, 1, 0}, {0, 0, 0, 1, white, 0, 0}, {w, h, 0, 1, white, 1, 1}, {0, h, 0, 1, white, 0, 1}};
  // The quad shows the texels as they are, whatever the camera's scene left on the device.
  FrameStates::Set(device);
  device->SetTexture(0, filterTexture);
  device->SetVertexShader(kQuadFormat);
  device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));
  device->EndScene();
}

void SimR3DWindow::FilterCameraPicture(const gfx::LockedRect& locked) {
  ToGrey(locked);
  for (int pass = 0; pass < 3; ++pass) Convolve3x3();
  SobelEdges();
  WriteGreyTexture(locked);
}

// Each written row is computed from copies of the three rows around it as they were before the
// pass, so the pass reads only old values although it writes into the same image.
template <typename RowFilter>
void SimR3DWindow::FilterRowsInPlace(RowFilter filter) {
  GreyRow rows[3], out;
  const auto copyRow = [&rows](int r) { std::memcpy(rows[r % 3].data(), greyImage + r * kImageStride, kCameraSize); };
  copyRow(kFirst - 1);
  copyRow(kFirst);
  for (int r = kFirst; r <= kLast; ++r) {
    copyRow(r + 1);
    filter(rows[(r - 1) % 3], rows[r % 3], rows[(r + 1) % 3], out);
    std::memcpy(greyImage + r * kImageStride + kFirst, out.data() + kFirst, kLast - kFirst + 1);
  }
}

// Grey of the texel one column to the left, so the picture moves one column right. The
// integer third equals the truncated float third (sum * 0.33333334f) for every sum up to 765.
void SimR3DWindow::ToGrey(const gfx::LockedRect& locked) {
  for (int r = kFirst; r <= kLast; ++r) {
    const uint32_t* texels = TexelRow(locked, r);
    uint8_t* grey = greyImage + r * kImageStride;
    for (int c = kFirst; c <= kLast; ++c) {
      const uint32_t texel = texels[c - 1];
      grey[c] = static_cast<uint8_t>(((texel >> 16 & 0xFF) + (texel >> 8 & 0xFF) + (texel & 0xFF)) / 3);
    }
  }
}

// Mean of the 3 x 3 neighbourhood, integer division (at most 255, so the low byte is the whole
// value); the outer frame of zeros blurs inward. Column sums first, then sums of three of them.
void SimR3DWindow::Convolve3x3() {
  FilterRowsInPlace([](const GreyRow& above, const GreyRow& row, const GreyRow& below, GreyRow& out) {
    uint16_t columns[kCameraSize + 2] = {};
    for (int c = 0; c < kCameraSize; ++c) columns[c + 1] = uint16_t(above[c] + row[c] + below[c]);
    for (int c = 0; c < kCameraSize; ++c) out[c] = static_cast<uint8_t>((columns[c] + columns[c + 1] + columns[c + 2]) / 9);
  });
}

// Sobel magnitude |gx| + |gy|, clamped at 255: gx from the columns smoothed 1-2-1 downwards,
// gy from the downward differences smoothed 1-2-1 across.
void SimR3DWindow::SobelEdges() {
  FilterRowsInPlace([](const GreyRow& above, const GreyRow& row, const GreyRow& below, GreyRow& out) {
    int16_t smoothed[kCameraSize + 2] = {}, differences[kCameraSize + 2] = {};
    for (int c = 0; c < kCameraSize; ++c) {
      smoothed[c + 1] = int16_t(above[c] + 2 * row[c] + below[c]);
      differences[c + 1] = int16_t(below[c] - above[c]);
    }
    for (int c = 0; c < kCameraSize; ++c) {
      const int gx = smoothed[c + 2] - smoothed[c];
      const int gy = differences[c] + 2 * differences[c + 1] + differences[c + 2];
      out[c] = static_cast<uint8_t>(std::min(255, std::abs(gx) + std::abs(gy)));
    }
  });
}

// Every texel of the picture as an opaque grey, row by row through the pitch; each grey row is
// copied out first, so the loop over it cannot overlap the texels and runs on whole vectors.
void SimR3DWindow::WriteGreyTexture(const gfx::LockedRect& locked) {
  GreyRow row;
  for (int r = 0; r < kCameraSize; ++r) {
    std::memcpy(row.data(), greyImage + r * kImageStride, kCameraSize);
    uint32_t* texels = TexelRow(locked, r);
    for (int c = 0; c < kCameraSize; ++c) {
      const uint32_t value = row[c];
      texels[c] = 0xFF000000u | value << 16 | value << 8 | value;
    }
  }
}

void SimR3DWindow::ResizeSwapChain() {
  if (index == -1) return;
  auto lock = LockWorld();
  if (swapChain) swapChain->Release();
  swapChain = nullptr;
  CreateSwapChain(1, false);
  BuildBorder();
  MarkOutOfDate();
}

void SimR3DWindow::OnSize(unsigned type, int cx, int cy) {
  if (index != -1 && theSimInterface) theSimInterface->OnViewResized(index, {cx, cy});
}

void SimR3DWindow::OnLButtonDown(unsigned flags, ui::Point point) {
  OnMButtonDown(flags, point);
  SetFocus();
  Default();
}

void SimR3DWindow::OnMButtonDown(unsigned flags, ui::Point point) {
  if (theSimInterface) theSimInterface->SetActiveView(index);
  camera.lastMouse = point;
}

void SimR3DWindow::OnRButtonDown(unsigned flags, ui::Point point) { OnMButtonDown(flags, point); }

// Ctrl-drags orbit, pan and zoom. While the simulation runs its next step draws the change;
// while it is stopped nothing else would, so the view draws it here.
void SimR3DWindow::OnMouseMove(unsigned flags, ui::Point point) {
  if (!theSimInterface || !theSimInterface->ForwardMouseMove(index, flags, point)) return;
  const bool dragging = (flags & ui::MK_CONTROL) && (flags & (ui::MK_LBUTTON | ui::MK_RBUTTON | ui::MK_MBUTTON));
  {
    auto lock = LockWorld();
    if (dragging && camera.Drag(flags, point)) {
      viewType = Perspective;
      std::snprintf(title, sizeof(title), "%s", "Perspective");
    }
    camera.lastMouse = point;
  }
  if (dragging && !theSimInterface->IsSimulating()) Render();
}

// While the thread is stopped nothing else draws, so the key draws the views itself.
void SimR3DWindow::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  const int lower = std::tolower(static_cast<int>(ch & 0xFF));
  if (lower && std::strchr("lrftbpo", lower)) {
    SetViewByKey(static_cast<char>(lower));
    if (theSimInterface) theSimInterface->RenderAll();
  } else if (lower == '[' && theSimInterface) {
    {
      auto lock = LockWorld();
      attachment = theSimInterface->GetRobot().NextAttachment(attachment);
    }
    theSimInterface->RenderAll();
  }
  Default();
}
