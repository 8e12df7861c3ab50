/*
 * Draws a fixed-length axis triad pinned to a screen point. Init creates a six-vertex line buffer
 * and a font. Update projects the three axes through the view's screen transform, keeps their
 * screen ends in `ends` and writes three coloured lines from `origin`. Render draws those lines
 * and labels each end. Render shows nothing until Init has created the buffer.
 */
#include "editor/UAxisDisplay.h"

#include "geometry/OverlayFont.h"
#include "editor/ScreenCoordinate.h"
#include "geometry/TextureFont.h"
#include "geometry/Vector3.h"
#include "platform/gfx/Device.h"

namespace {
constexpr uint32_t kColours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
constexpr const char* kLabels[3] = {"x", "y", "z"};
}  // namespace

// The font from Init is owned here; before Init it is null, so delete does nothing.
UAxisDisplay::~UAxisDisplay() { delete font; }

void UAxisDisplay::Init(gfx::Device* onDevice, int x, int y, int sizeArgument) {
  device = onDevice;
  origin = {x, y};
  size = sizeArgument;
  vertexBuffer.Create(device, 6, "Failed axis Vertex Buffer");
  font = OverlayFont::Create(device, 12);
}

// The view's orientation alone: the view matrix turned by 3.14 about x (as the gizmo is drawn
// at the middle of a view), y drawn along its negative side.
void UAxisDisplay::Update(const Matrix& view) {
  transform = ScreenCoordinate::ScreenTransform(view);
  // The offset that carries the projected world origin onto `origin`, so each axis end lands
  // relative to the triad's own screen point.
  const ui::Point base = ScreenCoordinate::Difference(origin, ScreenCoordinate::Place(Vector3(0, 0, 0), transform, {0, 0}));
  const Vector3 axes[3] = {{length, 0, 0}, {0, -length, 0}, {0, 0, length}};
  OverlayVertex lines[6];
  for (int a = 0; a < 3; ++a) {
    ends[a] = ScreenCoordinate::Place(axes[a], transform, base);
    lines[2 * a] = {float(origin.x), float(origin.y), 0.9f, 1.0f, kColours[a]};
    lines[2 * a + 1] = {float(ends[a].x), float(ends[a].y), 0.9f, 1.0f, kColours[a]};
  }
  vertexBuffer.Write(lines, 6, "CriticalFailure 1");
}

void UAxisDisplay::Render() {
  // Nothing is drawn before Init or after a failed buffer Create.
  if (!device || !vertexBuffer.IsCreated()) return;
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetTexture(0, nullptr);
  vertexBuffer.Draw(gfx::PT_LINELIST, 3);
  if (!font) return;
  // Each label sits 20 pixels above its axis end, in that axis's colour.
  for (int a = 0; a < 3; ++a) font->DrawText(float(ends[a].x), float(ends[a].y - 20), kColours[a], kLabels[a], 0);
}
