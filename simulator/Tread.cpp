#include "simulator/Tread.h"

#include <algorithm>
#include <cmath>

#include "geometry/Matrix.h"
#include "geometry/RecordReader.h"
#include "geometry/TextureSource.h"
#include "simulator/BSPMap.h"
#include "simulator/SimMatrix.h"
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
// A ground probe reaches 4 probe lengths below its top; the front wheel's 20 below.
constexpr float kProbeReach = 4.0f;
constexpr float kFrontProbeDepth = 20.0f;
// The height of "no ground found".
constexpr float kNoGround = -999999.875f;
// The ground search goes on from just above what it found, for as long as it finds higher
// ground, and never past this many probes.
constexpr float kProbeRaise = 0.06f;
constexpr float kHigher = 0.001f;
constexpr int kMaxProbes = 100;
// Halvings that narrow a first contact down to a few millionths of a probe.
constexpr int kNarrowings = 24;
// Steps of more than this make a ramp; a new ramp needs this squared distance from the last.
constexpr float kStepHeight = 0.8f;
constexpr float kRampSpacingSquared = 10.0f;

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

void Tread::Clear() {
  ReleaseMeshes();
  beltOffset = speed = 0;
  pitch = heading = roll = 0;
  position = Vector3();
  firstProbe = true;
  frontGroundHeight = -1.0f;
  lastRampPosition = Vector3(-10000.0f, -10000.0f, -10000.0f);
  frontWheel = rampStart = rampCount = wheelCount = 0;
  trackLength = 200.0f;
  parameters = Parameters();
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

Matrix Tread::ProbePose() const {
  return SimMatrix::RotationY(heading) * SimMatrix::RotationX(-pitch) * SimMatrix::Translation(position);
}

bool Tread::FindGround(const BSPMap& map, const Vector3& top, const Vector3& bottom, Vector3* hit) {
  float best = kNoGround;
  bool found = false;
  Vector3 from = top;
  for (int probe = 0; probe < kMaxProbes; ++probe) {
    std::vector<Vector3> points;
    if (map.ClipSegment(&from, &bottom, 0, &points)) break;
    // The whole probe in solid: nothing to stand on below its top.
    if (points.size() == 2 && Distance(points[0], from) == 0 && Distance(points[1], bottom) == 0) break;
    bool higher = false;
    for (const Vector3& p : points) {
      if (p.y < best) continue;
      higher = higher || !found || p.y > best + kHigher;
      best = p.y;
      *hit = p;
      found = true;
    }
    if (!higher) break;
    from = Vector3(hit->x, hit->y + kProbeRaise, hit->z);
    if (from.y > top.y) break;
  }
  if (found) *hit = FirstContact(map, top, *hit);
  return found;
}

// The map's clip tells where a probe enters solid space, but not always where it enters it
// first: a solid cell behind a plane lower in the tree (the floor under a wedge) can answer
// before the cells in front of that plane are looked at. So the way from the probe's top to
// just above the hit must be clear; when it is not, the first contact lies above the hit and
// is narrowed down by halving, then taken exactly where the last short piece crosses into
// solid.
Vector3 Tread::FirstContact(const BSPMap& map, const Vector3& top, const Vector3& hit) {
  const Vector3 down = hit - top;
  const float length = Distance(hit, top);
  if (!(length > kHigher)) return hit;
  const auto at = [&](float t) { return top + down * t; };
  std::vector<Vector3> points;
  Vector3 end = at(1 - kHigher / length);
  if (map.ClipSegment(&top, &end, 0, &points)) return hit;
  float clear = 0, solid = 1;
  for (int i = 0; i < kNarrowings; ++i) {
    const float middle = (clear + solid) / 2;
    end = at(middle);
    points.clear();
    (map.ClipSegment(&top, &end, 0, &points) ? clear : solid) = middle;
  }
  const Vector3 from = at(clear), to = at(solid);
  points.clear();
  map.ClipSegment(&from, &to, 0, &points);
  Vector3 first = to;
  for (const Vector3& p : points) {
    if (p.y > first.y) first = p;
  }
  return first;
}

bool Tread::Ground(const BSPMap& map, float* height, float* newPitch) {
  const Matrix probePose = ProbePose();
  UpdateStepRamps(map, probePose);
  struct Contact {
    int wheel = -1;
    Vector3 hit{0, kNoGround, 0};
  } highest, second;
  for (int k = 0; k < wheelCount; ++k) {
    const TreadWheel& wheel = wheels[k];
    if (!wheel.onGround) continue;
    const Vector3 top = wheel.probeTop.Transform(probePose);
    const Vector3 bottom = (wheel.probeTop - Vector3(0, kProbeReach * wheel.probeLength, 0)).Transform(probePose);
    Contact found{k, {}};
    if (!HitStepRamps(top, bottom, &found.hit) && !FindGround(map, top, bottom, &found.hit)) continue;
    if (found.hit.y >= highest.hit.y) {
      second = highest;
      highest = found;
    } else if (found.hit.y >= second.hit.y) {
      second = found;
    }
  }
  *newPitch = 0;
  if (second.wheel < 0) return false;
  // Each contact is lifted square to the tread's tilt by the probe, the wheel and the belt.
  const Vector3 up(0, static_cast<float>(std::cos(double(pitch))), static_cast<float>(-std::sin(double(pitch))));
  for (const Contact* c : {&highest, &second}) {
    TreadWheel& wheel = wheels[c->wheel];
    wheel.contact = c->hit + up * (wheel.probeLength + wheel.radius + parameters.beltThickness);
  }
  const Vector3& c1 = wheels[highest.wheel].contact;
  const Vector3& c2 = wheels[second.wheel].contact;
  const double across = std::hypot(double(c1.x - c2.x), double(c1.z - c2.z));
  float slope = static_cast<float>(-std::atan2(double(c1.y - c2.y), across));
  // The highest wheel behind the second tilts the other way.
  const Vector3 between = highest.hit - second.hit;
  if (between.x * std::sin(heading) + between.z * std::cos(heading) < 0) slope = -slope;
  *newPitch = slope;
  *height = c1.y - wheels[highest.wheel].probeTop.y;
  return true;
}

void Tread::UpdateStepRamps(const BSPMap& map, const Matrix& probePose) {
  if (wheelCount == 0) return;
  const TreadWheel& front = wheels[frontWheel];
  const Vector3 top = front.probeTop.Transform(probePose);
  const Vector3 bottom = (front.probeTop - Vector3(0, kFrontProbeDepth, 0)).Transform(probePose);
  Vector3 hit;
  if (HitStepRamps(top, bottom, &hit)) {
    frontGroundHeight = hit.y;
    return;
  }
  // Over empty space there is no step to measure.
  if (!FindGround(map, top, bottom, &hit)) return;
  const float h = hit.y;
  const float dx = lastRampPosition.x - position.x, dz = lastRampPosition.z - position.z;
  if (firstProbe || dx * dx + dz * dz + lastRampPosition.y * lastRampPosition.y < kRampSpacingSquared) {
    firstProbe = false;
    frontGroundHeight = h;
    return;
  }
  const float rise = h - frontGroundHeight;
  if (rise > kStepHeight || rise < -kStepHeight) {
    AddStepRamp(StepRamp::Build(hit, rise, heading, pitch));
    lastRampPosition = Vector3(position.x, 0, position.z);
  }
  frontGroundHeight = h;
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

// Ramps, wheels and links alike are unlit, their texture (none for the ramps) times their
// vertex colour, whatever the map's faces and objects drawn before left.
int Tread::Render(gfx::Device* device) {
  if (!device) return 0;
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
  device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
  RenderRamps(device);
  if (wheelCount == 0) return 0;
  gfx::Matrix saved;
  device->GetTransform(gfx::TS_WORLD, &saved);
  const Matrix pose = SimMatrix::RotationZ(roll) * SimMatrix::RotationX(pitch) *
                      SimMatrix::RotationY(heading) * SimMatrix::Translation(position);
  RenderWheels(device, pose);
  const int triangles = wheelCount >= 2 ? RenderBelt(device, pose) : 0;
  device->SetTexture(0, nullptr);
  device->SetTransform(gfx::TS_WORLD, &saved);
  return triangles;
}

// Drawn through everything, so the ramp shows where the track will climb. The corners are
// in the world, whatever transform the drawing before left.
void Tread::RenderRamps(gfx::Device* device) const {
  if (rampCount == 0) return;
  gfx::Matrix saved;
  device->GetTransform(gfx::TS_WORLD, &saved);
  const gfx::Matrix identity = SimMatrix::Translation(Vector3()).ToDevice();
  device->SetTransform(gfx::TS_WORLD, &identity);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  device->SetRenderState(gfx::RS_ZENABLE, 0);
  device->SetTexture(0, nullptr);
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
  device->SetTransform(gfx::TS_WORLD, &saved);
}

void Tread::RenderWheels(gfx::Device* device, const Matrix& pose) {
  TextureSource* textures = TextureSource::Get();
  device->SetTexture(0, textures ? textures->GetTexture(wheelMesh.Texture(0)) : nullptr);
  wheelMesh.Bind(device);
  for (int k = 0; k < wheelCount; ++k) {
    TreadWheel& wheel = wheels[k];
    wheel.rotation.x = wheel.Spin(beltOffset);
    const Matrix world = SimMatrix::Scaling(wheel.meshScale) *
                         SimMatrix::RotationX(wheel.rotation.x) * SimMatrix::Translation(wheel.centre) * pose;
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
  const Matrix scale =
      SimMatrix::Scaling(Vector3(wheels[0].width / (2 * size.x), parameters.beltThickness / size.y, (spacing / 2) / size.z));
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
    const Matrix world = scale * SimMatrix::RotationX(slope) * SimMatrix::Translation((previous + current) * 0.5f) * pose;
    const gfx::Matrix deviceWorld = world.ToDevice();
    device->SetTransform(gfx::TS_WORLD, &deviceWorld);
    linkMesh.DrawAll(device);
    previous = current;
  }
  return kLinkCount * linkMesh.TriangleCount();
}
