#include "editor/UAxisMove.h"

#include <cmath>
#include <utility>

#include "geometry/OverlayFont.h"
#include "editor/ScreenCoordinate.h"
#include "geometry/TextureFont.h"
#include "platform/gfx/Device.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr float kMid = 0.45f;
constexpr float kHitRange = 7.0f;
// An axis seen within about three degrees of the line of sight has a picture shorter than a
// twentieth of a step across it: a drag along so short a picture would throw the object far,
// so it moves nothing. A plane seen as edge-on as that moves along its better-seen axis only.
constexpr double kEdgeOn = 0.05;
// The mouse position a move handler works with is this far above and left of the pointer.
constexpr int kMoveShift = 5;
// A picture in pixels.
struct Column {
  double x, y;
  double Length() const { return std::hypot(x, y); }
};

constexpr const char* kBufferFailure = "Failed axis Vertex Buffer";
constexpr const char* kLockFailure = "CriticalFailure 1";

// Point indices.
enum { ORIGIN, X_END, Y_END, Z_END, X_MID, Y_MID, Z_MID, XY_CORNER, XZ_CORNER, YZ_CORNER };

// Each segment: its two points, colour, the axis moved along its own direction and the one
// moved along its partner's (3: none), and the partner segment of its plane handle.
struct Segment {
  int from, to;
  uint32_t colour;
  int firstAxis, secondAxis;
  int partner;
};
constexpr Segment kSegmentTable[UAxisMove::kSegments] = {
    {ORIGIN, X_END, kRed, 0, 3, -1},         {ORIGIN, Y_END, kGreen, 1, 3, -1},
    {ORIGIN, Z_END, kBlue, 2, 3, -1},        {X_MID, XZ_CORNER, kRed, 2, 0, 4},
    {Z_MID, XZ_CORNER, kBlue, 0, 2, 3},      {X_MID, XY_CORNER, kRed, 1, 0, 6},
    {Y_MID, XY_CORNER, kGreen, 0, 1, 5},     {Y_MID, YZ_CORNER, kGreen, 2, 1, 8},
    {Z_MID, YZ_CORNER, kBlue, 1, 2, 7},
};

// The foot of a perpendicular in whole pixels: truncated, then up by one when the dropped
// fraction is at least a half (negative values are only truncated).
int RoundFoot(float value) {
  const int whole = ScreenCoordinate::Truncate(value);
  return value - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

float Length(ui::Point a, ui::Point b) {
  const float dx = static_cast<float>(a.x - b.x), dy = static_cast<float>(a.y - b.y);
  return std::sqrt(dx * dx + dy * dy);
}

bool Between(int v, int a, int b) { return (v >= a && v <= b) || (v >= b && v <= a); }

}  // namespace

UAxisMove::UAxisMove() {
  for (int s = 0; s < kSegments; ++s) colour[s] = kSegmentTable[s].colour;
}

UAxisMove::~UAxisMove() { delete font; }

void UAxisMove::Init(gfx::Device* onDevice, int x, int y, int axisSize) {
  device = onDevice;
  origin = {x, y};
  size = static_cast<float>(axisSize);
  lineBuffer.Create(device, 2 * kSegments, kBufferFailure);
  quadBuffer.Create(device, 6, kBufferFailure);
  font = OverlayFont::Create(device, 12);
  redCone.Load(device, "c:\\Pelloq\\Dravik\\models\\redcone.j");
  greenCone.Load(device, "c:\\Pelloq\\Dravik\\models\\greencone.j");
  blueCone.Load(device, "c:\\Pelloq\\Dravik\\models\\bluecone.j");
  for (int s = 0; s < kSegments; ++s) colour[s] = kSegmentTable[s].colour;
}

ui::Point UAxisMove::Place(const Vector3& p) const { return ScreenCoordinate::Place(p, transform, base); }

void UAxisMove::SetOrigin(float x, float y, const ScreenMap& map) {
  origin = ScreenCoordinate::Point(x, y);
  Update(map);
}

// The axes are drawn as the view pictures steps along them at the gizmo's point, a step across
// the line of sight `size` pixels long; the world y axis is drawn along its negative side.
void UAxisMove::Update(const ScreenMap& map) {
  transform = map.turn;
  pixelsPerUnit = map.pixelsPerUnit;
  for (int axis = 0; axis < 3; ++axis) depthGrowth[axis] = map.depthGrowth[axis];
  base = ScreenCoordinate::Difference(origin, ScreenCoordinate::Place(Vector3(0, 0, 0), transform, {0, 0}));
  const float f = kMid * size;
  points[ORIGIN] = origin;
  points[X_END] = Place(Vector3(size, 0, 0));
  points[Y_END] = Place(Vector3(0, -size, 0));
  points[Z_END] = Place(Vector3(0, 0, size));
  points[X_MID] = Place(Vector3(f, 0, 0));
  points[Y_MID] = Place(Vector3(0, -f, 0));
  points[Z_MID] = Place(Vector3(0, 0, f));
  points[XY_CORNER] = Place(Vector3(f, -f, 0));
  points[XZ_CORNER] = Place(Vector3(f, 0, f));
  points[YZ_CORNER] = Place(Vector3(0, -f, f));
  WriteLines();
}

void UAxisMove::SetPoints(const ui::Point (&newPoints)[kPoints]) {
  for (int i = 0; i < kPoints; ++i) points[i] = newPoints[i];
  origin = points[ORIGIN];
}

void UAxisMove::WriteLines() {
  OverlayVertex lines[2 * kSegments];
  for (int s = 0; s < kSegments; ++s) {
    const ui::Point a = points[kSegmentTable[s].from], b = points[kSegmentTable[s].to];
    lines[2 * s] = {float(a.x), float(a.y), 0.9f, 1.0f, colour[s]};
    lines[2 * s + 1] = {float(b.x), float(b.y), 0.9f, 1.0f, colour[s]};
  }
  if (!lineBuffer.Write(lines, 2 * kSegments, kLockFailure)) return;
  if (planeHover) WritePlaneQuad();
}

void UAxisMove::WritePlaneQuad() {
  const ui::Point corners[4] = {origin, points[kSegmentTable[planePartner].from],
                                points[kSegmentTable[planeSegment].from], points[kSegmentTable[planePartner].to]};
  OverlayVertex quad[4];
  for (int i = 0; i < 4; ++i) quad[i] = {float(corners[i].x), float(corners[i].y), 0.9f, 1.0f, kPlaneColour};
  quadBuffer.Write(quad, 4, kLockFailure);
}

void UAxisMove::DrawCone(Model& cone, ui::Point end, uint32_t axisColour, const char* label) {
  const ui::Point d{origin.x - end.x, origin.y - end.y};
  cone.BuildBillboard(device, transform.ToDevice(), base.x - d.x, base.y - d.y);
  cone.Render(device);
  if (font)
    font->DrawText(float(end.x - static_cast<int>(0.4 * d.x)), float(end.y - static_cast<int>(0.4 * d.y) - 30),
                   axisColour, label, 0);
}

// Unculled, whatever the scene's drawing left: the plane quad shows whichever way round its
// corners come on the screen, and the cones are drawn alike over the scene and the compiled map.
void UAxisMove::Render() {
  if (!device || !lineBuffer.IsCreated()) return;
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetTexture(0, nullptr);
  lineBuffer.Draw(gfx::PT_LINELIST, kSegments);
  DrawCone(redCone, points[X_END], kRed, "x");
  DrawCone(blueCone, points[Z_END], kBlue, "z");
  DrawCone(greenCone, points[Y_END], kGreen, "y");
  if (!planeHover) return;
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  quadBuffer.Draw(gfx::PT_TRIANGLESTRIP, 2);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
}

float UAxisMove::SegmentDistance(ui::Point p, ui::Point a, ui::Point b) {
  float a1, b1, c1;
  if (a.x == b.x) {
    a1 = 1, b1 = 0, c1 = -float(a.x);
  } else {
    const float k = float(b.y - a.y) / float(b.x - a.x);
    a1 = -k, b1 = 1, c1 = -float(a.y) + k * float(a.x);
  }
  float a2, b2, c2;
  if (a1 != 0) {
    const float m = b1 / a1;
    a2 = -m, b2 = 1, c2 = -float(p.y) + m * float(p.x);
  } else {
    a2 = 1, b2 = 0, c2 = -float(p.x);
  }
  ui::Point foot{-1, -1};
  const float det = a1 * b2 - a2 * b1;
  if (det != 0) foot = {RoundFoot((b1 * c2 - b2 * c1) / det), RoundFoot((a2 * c1 - a1 * c2) / det)};
  if (Between(foot.x, a.x, b.x) && Between(foot.y, a.y, b.y)) return Length(p, foot);
  return std::fmin(Length(p, a), Length(p, b));
}

int UAxisMove::HitSegment(int x, int y) const {
  float best = kHitRange;
  int hit = -1;
  for (int s = 0; s < kSegments; ++s) {
    const float distance = SegmentDistance({x, y}, points[kSegmentTable[s].from], points[kSegmentTable[s].to]);
    if (distance < best) {
      best = distance;
      hit = s;
    }
  }
  return hit;
}

// The press is hit-tested where it is; the drag is measured from it in the move handler's
// shifted positions, so the first step is the mouse's own motion.
bool UAxisMove::OnLButtonDown(unsigned flags, int x, int y) {
  const int s = HitSegment(x, y);
  if (s == -1) return false;
  lastMouse = {x - kMoveShift, y - kMoveShift};
  dragSegment = s;
  return true;
}

// A step t moves the gizmo point's picture by J t / (1 + g . t) (the map's derivative J and
// depth growth g); the step whose picture is the motion m therefore solves the linear system
// (J_a - m g_a) t_a + (J_b - m g_b) t_b = m, exactly, however far the step goes.
void UAxisMove::AxisStep(int axis, double mx, double my, double step[3]) const {
  const Column j{transform.m[axis][0] * double(pixelsPerUnit), transform.m[axis][1] * double(pixelsPerUnit)};
  const double length = j.Length();
  if (length < kEdgeOn * pixelsPerUnit) return;
  // Only the part of the motion along the axis's picture counts.
  const double along = (mx * j.x + my * j.y) / length;
  const double shrunk = length - along * depthGrowth[axis];
  // Beyond the picture of the axis's far end there is no step.
  if (shrunk < kEdgeOn * pixelsPerUnit) return;
  step[axis] = along / shrunk;
}

Vector3 UAxisMove::StepFor(int firstAxis, int secondAxis, ui::Point motion) const {
  double step[3] = {0, 0, 0};
  if (!(pixelsPerUnit > 0)) return Vector3(0, 0, 0);
  const double mx = motion.x, my = motion.y, shortest = kEdgeOn * pixelsPerUnit;
  const auto column = [&](int axis) {
    return Column{transform.m[axis][0] * double(pixelsPerUnit) - mx * depthGrowth[axis],
                  transform.m[axis][1] * double(pixelsPerUnit) - my * depthGrowth[axis]};
  };
  if (secondAxis != kNoAxis) {
    const Column a = column(firstAxis), b = column(secondAxis);
    const double det = a.x * b.y - a.y * b.x;
    if (a.Length() >= shortest && b.Length() >= shortest && std::abs(det) >= kEdgeOn * a.Length() * b.Length()) {
      const double ta = (mx * b.y - my * b.x) / det, tb = (a.x * my - a.y * mx) / det;
      // The step must leave the point in front of the eye.
      if (1 + ta * depthGrowth[firstAxis] + tb * depthGrowth[secondAxis] < kEdgeOn) return Vector3(0, 0, 0);
      step[firstAxis] = ta;
      step[secondAxis] = tb;
      return Vector3(float(step[0]), float(step[1]), float(step[2]));
    }
    // Seen edge-on, the plane moves along its better-seen axis.
    const auto seen = [&](int axis) { return std::hypot(transform.m[axis][0], transform.m[axis][1]); };
    if (seen(secondAxis) > seen(firstAxis)) std::swap(firstAxis, secondAxis);
  }
  AxisStep(firstAxis, mx, my, step);
  return Vector3(float(step[0]), float(step[1]), float(step[2]));
}

bool UAxisMove::OnMouseMove(unsigned flags, int x, int y) {
  x -= kMoveShift;
  y -= kMoveShift;
  if (dragSegment != -1) {
    const ui::Point motion{x - lastMouse.x, y - lastMouse.y};
    lastMouse = {x, y};
    const Segment& segment = kSegmentTable[dragSegment];
    delta = StepFor(segment.firstAxis, segment.secondAxis, motion);
    return true;
  }
  for (int s = 0; s < kSegments; ++s) colour[s] = kSegmentTable[s].colour;
  planeHover = false;
  const int s = HitSegment(x, y);
  if (s == -1) return false;
  colour[s] = kHighlight;
  if (s >= 3) {
    const Segment& segment = kSegmentTable[s];
    planeSegment = s;
    planePartner = segment.partner;
    colour[segment.partner] = kHighlight;
    colour[segment.firstAxis] = kHighlight;
    colour[segment.secondAxis] = kHighlight;
    planeHover = true;
  }
  return false;
}
