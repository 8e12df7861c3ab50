#include "simulator/Tread.h"

#include <algorithm>
#include <cmath>

#include "geometry/Matrix.h"
#include "geometry/RecordReader.h"
#include "geometry/TextureSource.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"

namespace {

// Degrees to radians and back, as 32-bit floats.
constexpr float kDegree = 0.017452778f;
constexpr float kPerDegree = 57.29747f;
constexpr float kTurn = 6.283f;
// A wheel this far above the lowest one is off the ground.
constexpr float kGroundBand = 0.5f;
constexpr float kProbeLength = 10.0f;

float SquaredDistance(const Vector3& a, const Vector3& b) {
  const Vector3 d = a - b;
  return Dot(d, d);
}

// The point at `angle` degrees round the wheel in its y-z plane.
Vector3 OnRim(const TreadWheel& wheel, float angle) {
  const double a = double(angle * kDegree);
  return Vector3(wheel.centre.x, wheel.centre.y + wheel.radius * static_cast<float>(std::sin(a)),
                 wheel.centre.z + wheel.radius * static_cast<float>(std::cos(a)));
}

float Positive(float angle) { return angle < 0 ? angle + 360 : angle; }

Matrix Scaling(float x, float y, float z) {
  Matrix m;
  m.Scaling(x, y, z);
  return m;
}

Matrix Translation(const Vector3& p) {
  Matrix m;
  m.Translation(p.x, p.y, p.z);
  return m;
}

Matrix Rotation(void (Matrix::*axis)(float), float angle) {
  Matrix m;
  (m.*axis)(angle);
  return m;
}

// The half-transparent red quad of a ramp: x, y, z and a colour.
struct RampVertex {
  float x, y, z;
  uint32_t colour;
};

}  // namespace

void Tread::Read(RecordReader& reader) {
  float params[6];
  for (float& p : params) p = reader.F32();
  const int count = reader.U16();
  TreadWheel read[kMaxWheels];
  for (int k = 0; k < count; ++k) {
    TreadWheel wheel;
    wheel.departureSide = reader.U16() != 0;
    wheel.arrivalSide = reader.U16() != 0;
    wheel.reverseArc = reader.U16() != 0;
    wheel.radius = reader.F32();
    wheel.width = reader.F32();
    wheel.centre = reader.Vec3();
    wheel.meshScale = reader.Vec3();
    if (k < kMaxWheels) read[k] = wheel;
  }
  if (!reader.Ok()) return;
  parameters.beltThickness = params[1];
  parameters.linkSize = Vector3(params[3], params[4], params[5]);
  wheelCount = std::min(count, kMaxWheels);
  std::copy(read, read + wheelCount, wheels);
  ComputeExtremes();
}

void Tread::CopyMirrored(const Tread& left) {
  parameters = left.parameters;
  wheelCount = left.wheelCount;
  std::copy(left.wheels, left.wheels + wheelCount, wheels);
  for (int k = 0; k < wheelCount; ++k) wheels[k].centre.x = -wheels[k].centre.x;
  ComputeExtremes();
}

void Tread::LoadMeshes() {
  linkMesh.Load(kLinkModelPath, "CriticalFailure on tread load vb 1", "CriticalFailure on load index buffer in tread 2");
  wheelMesh.Load(kWheelModelPath, "CriticalFailure on tread load vb 3", "CriticalFailure on load index buffer in tread 4");
}

void Tread::ReleaseMeshes() {
  linkMesh.Release();
  wheelMesh.Release();
}

void Tread::ComputeExtremes() {
  frontWheel = 0;
  float lowest = 0;
  for (int k = 0; k < wheelCount; ++k) {
    if (wheels[k].centre.z > wheels[frontWheel].centre.z) frontWheel = k;
    if (k == 0 || wheels[k].centre.y < lowest) lowest = wheels[k].centre.y;
  }
  for (int k = 0; k < wheelCount; ++k) {
    TreadWheel& wheel = wheels[k];
    wheel.onGround = wheel.centre.y < lowest + kGroundBand;
    if (wheel.onGround) wheel.centre.y = lowest;
    wheel.probeLength = wheel.onGround ? kProbeLength : 0;
    wheel.probeTop = wheel.centre + Vector3(0, wheel.probeLength, 0);
  }
  ComputeBeltPath();
}

void Tread::SetDirection(int direction) { speed = direction > 0 ? kSpeed : direction < 0 ? -kSpeed : 0; }

// An offset exactly at the belt's length stays there: it is the same point as 0.
void Tread::AdvanceBelt(float distance) {
  if (!(trackLength > 0)) {
    beltOffset = 0;
    return;
  }
  beltOffset -= distance;
  if (beltOffset > trackLength) beltOffset = std::fmod(beltOffset, trackLength);
  if (beltOffset < 0) beltOffset = std::fmod(beltOffset, trackLength) + trackLength;
}

// Where the belt meets and leaves each wheel: tangent points square to the line between
// neighbouring centres, on the side each wheel's flags choose. A wheel whose tangent points
// would make the belt cross itself gets them swapped.
void Tread::ComputeBeltPath() {
  if (wheelCount == 0) {
    trackLength = 0;
    return;
  }
  for (int k = 0; k < wheelCount; ++k) {
    TreadWheel& w = wheels[k];
    TreadWheel& n = wheels[(k + 1) % wheelCount];
    const float c = static_cast<float>(std::atan2(double(w.centre.y - n.centre.y), double(w.centre.z - n.centre.z))) * kPerDegree;
    w.departureAngle = Positive(w.departureSide ? c + 90 : c - 90);
    n.arrivalAngle = Positive(n.arrivalSide ? c + 90 : c - 90);
    n.arrivalPoint = OnRim(n, n.arrivalAngle);
    w.departurePoint = OnRim(w, w.departureAngle);
  }
  for (int k = 0; k < wheelCount; ++k) {
    TreadWheel& w = wheels[k];
    const TreadWheel& p = wheels[(k + wheelCount - 1) % wheelCount];
    const TreadWheel& n = wheels[(k + 1) % wheelCount];
    if (SquaredDistance(w.departurePoint, p.departurePoint) < SquaredDistance(w.arrivalPoint, p.departurePoint) &&
        SquaredDistance(w.departurePoint, n.arrivalPoint) > SquaredDistance(w.arrivalPoint, n.arrivalPoint)) {
      std::swap(w.arrivalPoint, w.departurePoint);
      std::swap(w.arrivalAngle, w.departureAngle);
    }
  }
  float running = 0;
  for (int k = 0; k < wheelCount; ++k) {
    const TreadWheel& w = wheels[k];
    const TreadWheel& n = wheels[(k + 1) % wheelCount];
    const float a = w.arrivalAngle, d = w.departureAngle;
    float share = ((a > d ? d + 360 : d) - a) * 0.0027777778f;
    if (w.reverseArc && !w.departureSide && !w.arrivalSide) share = 1 - share;
    const float arc = w.radius * kTurn * share;
    const float span = Distance(w.departurePoint, n.arrivalPoint);
    segmentLength[2 * k] = arc;
    segmentEnd[2 * k] = running + arc;
    segmentLength[2 * k + 1] = span;
    segmentEnd[2 * k + 1] = running + arc + span;
    running += arc + span;
  }
  trackLength = running;
}

// The first segment that ends at or after the distance; the last one for any distance past
// the end, whose end point it then gives.
int Tread::SegmentAt(float distance) const {
  const int last = 2 * wheelCount - 1;
  int i = 0;
  while (i < last && segmentEnd[i] < distance) ++i;
  return i;
}

Vector3 Tread::PointOnBelt(float distance) const {
  if (wheelCount == 0) return Vector3();
  const int i = SegmentAt(distance);
  const float f = segmentLength[i] > 0 ? std::clamp(1 - (segmentEnd[i] - distance) / segmentLength[i], 0.0f, 1.0f) : 0;
  const TreadWheel& w = wheels[i / 2];
  if (i % 2 == 1) {
    const TreadWheel& n = wheels[(i / 2 + 1) % wheelCount];
    return w.departurePoint + (n.arrivalPoint - w.departurePoint) * f;
  }
  const float a = w.arrivalAngle, d = w.departureAngle;
  float theta = w.reverseArc ? a - f * (a - d) : a + f * ((d < a ? d + 360 : d) - a);
  if (theta > 360) theta -= 360;
  return OnRim(w, theta);
}

bool Tread::HitStepRamps(const Vector3& from, const Vector3& to, Vector3* hit) const {
  for (int age = 0; age < rampCount; ++age) {
    if (Ramp(age).Hit(from, to, hit)) return true;
  }
  return false;
}

void Tread::AddStepRamp(const StepRamp& ramp) {
  if (rampCount == 2) {
    ramps[rampStart] = ramp;
    rampStart = (rampStart + 1) % 2;
    return;
  }
  ramps[(rampStart + rampCount) % 2] = ramp;
  ++rampCount;
}

int Tread::Render(gfx::Device* device) {
  if (!device) return 0;
  RenderRamps(device);
  if (wheelCount == 0) return 0;
  gfx::Matrix saved;
  device->GetTransform(gfx::TS_WORLD, &saved);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
  device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
  const Matrix pose = Rotation(&Matrix::RotationZ, roll) * Rotation(&Matrix::RotationX, pitch) *
                      Rotation(&Matrix::RotationY, heading) * Translation(position);
  RenderWheels(device, pose);
  const int triangles = wheelCount >= 2 ? RenderBelt(device, pose) : 0;
  device->SetTexture(0, nullptr);
  device->SetTransform(gfx::TS_WORLD, &saved);
  return triangles;
}

// Drawn through everything, so the ramp shows where the track will climb.
void Tread::RenderRamps(gfx::Device* device) const {
  if (rampCount == 0) return;
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  device->SetRenderState(gfx::RS_ZENABLE, 0);
  device->SetVertexShader(gfx::kFvfLit);
  for (int age = 0; age < rampCount; ++age) {
    RampVertex quad[4];
    for (int k = 0; k < 4; ++k) {
      const Vector3& c = Ramp(age).corners[k];
      quad[k] = RampVertex{c.x, c.y, c.z, 0x7FFF0000};
    }
    device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(RampVertex));
  }
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::RS_ZENABLE, 1);
}

void Tread::RenderWheels(gfx::Device* device, const Matrix& pose) {
  TextureSource* textures = TextureSource::Get();
  device->SetTexture(0, textures && wheelMesh.Ready() ? textures->GetTexture(wheelMesh.Texture(0)) : nullptr);
  wheelMesh.Bind(device);
  for (int k = 0; k < wheelCount; ++k) {
    TreadWheel& wheel = wheels[k];
    wheel.rotation.x = wheel.Spin(beltOffset);
    const Matrix world = Scaling(wheel.meshScale.x, wheel.meshScale.y, wheel.meshScale.z) *
                         Rotation(&Matrix::RotationX, wheel.rotation.x) * Translation(wheel.centre) * pose;
    const gfx::Matrix deviceWorld = world.ToDevice();
    device->SetTransform(gfx::TS_WORLD, &deviceWorld);
    wheelMesh.DrawAll(device);
  }
}

// Links spaced evenly along the belt from its offset, each scaled to half a spacing long and
// turned along the chord to the next.
int Tread::RenderBelt(gfx::Device* device, const Matrix& pose) const {
  const Vector3& size = parameters.linkSize;
  if (!(size.x > 0 && size.y > 0 && size.z > 0 && trackLength > 0) || !linkMesh.Ready()) return 0;
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  const float spacing = trackLength / kLinkCount;
  const Matrix scale = Scaling(wheels[0].width / (2 * size.x), parameters.beltThickness / size.y, (spacing / 2) / size.z);
  TextureSource* textures = TextureSource::Get();
  device->SetTexture(0, textures ? textures->GetTexture(linkMesh.Texture(0)) : nullptr);
  linkMesh.Bind(device);
  Vector3 previous = PointOnBelt(beltOffset);
  float s = beltOffset;
  for (int link = 0; link < kLinkCount; ++link) {
    s += spacing;
    if (s > trackLength) s -= trackLength;
    const Vector3 current = PointOnBelt(s);
    const float slope = static_cast<float>(-std::atan2(double(previous.y - current.y), double(previous.z - current.z)));
    const Matrix world = scale * Rotation(&Matrix::RotationX, slope) * Translation((previous + current) * 0.5f) * pose;
    const gfx::Matrix deviceWorld = world.ToDevice();
    device->SetTransform(gfx::TS_WORLD, &deviceWorld);
    linkMesh.DrawAll(device);
    previous = current;
  }
  return kLinkCount * linkMesh.TriangleCount();
}
