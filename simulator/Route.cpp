/*
 * Keeps the map's waypoints and turns them into what is drawn and what steers. LoadWayPoint files
 * each record by its own index, and BuildRibbon must run after the last record. It works out each
 * segment's ribbon corners, starts the follower again at the first segment with the waypoints' x
 * and z, and loads the marker model. Render draws a marker at every waypoint and then the ribbon.
 * SetRobotPose hands the robot's heading to the follower in the follower's own degrees, and
 * GetHeadingError then steers from it.
 */
#include "simulator/Route.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "geometry/Matrix.h"
#include "geometry/RecordReader.h"
#include "geometry/Services.h"
#include "platform/gfx/Device.h"
#include "simulator/SimInterface.h"
#include "simulator/SimTextureManager.h"

namespace {

// The route follower's value of 180 / pi for the robot's heading.
constexpr float kDegreesPerRadian = 57.29747f;
constexpr size_t kWayPointTailBytes = 28;
constexpr uint32_t kRibbonFormat = 0x142;

// A ribbon vertex (format XYZ | DIFFUSE | TEX1, 24 bytes).
struct RibbonVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

RibbonVertex Corner(const Vector3& p, uint32_t colour) { return {p.x, p.y, p.z, colour, 0, 0}; }

}  // namespace

bool Route::LoadWayPoint(RecordReader& reader) {
  char name[200];
  reader.CString(name, sizeof name);
  reader.Skip(3 * sizeof(float));
  const Vector3 position = reader.Vec3();
  float scale[3];
  for (float& value : scale) value = reader.F32();
  reader.Skip(3 * sizeof(float) + 6);
  char path[sizeof markerModelPath_];
  reader.CString(path, sizeof path);
  const uint16_t index = reader.U16();
  reader.Skip(kWayPointTailBytes);
  // Every field is read before this check, so a damaged record changes neither the marker settings
  // nor any waypoint.
  if (!reader.Ok()) return false;
  // Each good record overwrites the marker's scale and path, so the last record read sets them.
  // This also happens when its index is dropped below.
  std::copy(std::begin(scale), std::end(scale), markerScale_);
  std::copy(std::begin(path), std::end(path), markerModelPath_);
  if (index >= kMaxWaypoints) return true;
  RouteWaypoint& waypoint = waypoints_[index];
  waypoint.position[0] = position.x;
  waypoint.position[1] = position.y;
  waypoint.position[2] = position.z;
  waypoint.colour = 0xFF000000;
  // The count is the highest index seen plus one. For example, indices 0 and 5 give 6, with
  // waypoints 1 to 4 left at the origin with colour 0. A repeated index overwrites the earlier
  // position.
  if (index + 1 > count_) count_ = index + 1;
  return true;
}

void Route::Clear() {
  for (RouteWaypoint& waypoint : waypoints_) waypoint = RouteWaypoint();
  count_ = 0;
  follower_.Reset();
  marker_.Release();
  markerTexture_ = 0;
}

void Route::BuildRibbon() {
  for (int i = 1; i < count_; ++i) {
    const float* p = waypoints_[i].position;
    const float* q = waypoints_[i - 1].position;
    Matrix turn;
    // Turns a z-offset to lie across the segment from q to p. For example, a segment along +x has
    // atan2(0, dx) = 0, so the offset stays (0, 0, 4), at right angles to it. Waypoint 0 gets no
    // corners, and no ribbon piece runs from the last waypoint back to the first.
    turn.RotationY(-std::atan2(p[2] - q[2], p[0] - q[0]));
    const Vector3 offset = Vector3(0, 0, kRibbonHalfWidth).Transform(turn);
    const Vector3 here(p[0], p[1], p[2]);
    const Vector3 previous(q[0], q[1], q[2]);
    waypoints_[i].here[0] = here - offset;
    waypoints_[i].here[1] = here + offset;
    waypoints_[i].previous[0] = previous - offset;
    waypoints_[i].previous[1] = previous + offset;
  }
  // Dropping the count to 0 first also sends the follower's current segment back to 0, so a new
  // route is followed from its start.
  follower_.SetCount(0);
  for (int i = 0; i < count_; ++i) follower_.SetPoint(i, waypoints_[i].position[0], waypoints_[i].position[2]);
  follower_.SetCount(count_);
  BuildMarker();
}

// The marker model in buffers of its own, with the texture of its first mesh that names one.
void Route::BuildMarker() {
  marker_.Release();
  markerTexture_ = 0;
  if (markerModelPath_[0] == '\0') return;
  if (!marker_.Load(markerModelPath_, "CriticalFailure on tread load vb 1",
                    "CriticalFailure on load index buffer in tread 2")) {
    return;
  }
  // Running from the last mesh down means the lowest-indexed mesh with a texture of 0 or more is
  // set last. When no mesh has one, the texture stays 0.
  for (int m = marker_.MeshCount() - 1; m >= 0; --m) {
    if (marker_.Texture(m) >= 0) markerTexture_ = marker_.Texture(m);
  }
}

void Route::SetRobotPose(float x, float z, float headingRadians) {
  // Maps heading 0 along +z to 90, and heading pi/2 to about 0. Heading pi gives -90, which one
  // correction makes 270. There is only one correction each way.
  float degrees = 90 - headingRadians * kDegreesPerRadian;
  if (degrees < 0) degrees += 360;
  if (degrees > 360) degrees -= 360;
  follower_.SetRobot(x, z, degrees);
}

void Route::Render() {
  gfx::Device* device = Services::Get().GetDevice();
  if (!device) return;
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  if (showMarkers_ && marker_.Ready()) RenderMarkers();
  RenderRibbon();
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
}

void Route::RenderMarkers() {
  gfx::Device* device = Services::Get().GetDevice();
  gfx::Matrix saved;
  // The world transform is restored after the loop, so later drawing keeps its own.
  device->GetTransform(gfx::TS_WORLD, &saved);
  marker_.Bind(device);
  device->SetTexture(0, theSimTextureManager ? theSimTextureManager->GetTexture(markerTexture_) : nullptr);
  for (int i = 0; i < count_; ++i) {
    Matrix scaling, translation;
    // Scaling comes before translation, so each marker is sized about its own origin and then
    // moved onto its waypoint.
    scaling.Scaling(markerScale_[0], markerScale_[1], markerScale_[2]);
    const float* p = waypoints_[i].position;
    translation.Translation(p[0], p[1], p[2]);
    const gfx::Matrix world = (scaling * translation).ToDevice();
    device->SetTransform(gfx::TS_WORLD, &world);
    marker_.DrawAll(device);
    SimInterface::CountPrimitives(marker_.TriangleCount());
  }
  device->SetTransform(gfx::TS_WORLD, &saved);
}

// Per segment two triangles between the corners of its ends, and unless it is the last two
// more that join it to the next segment.
void Route::RenderRibbon() {
  gfx::Device* device = Services::Get().GetDevice();
  for (int k = 1; k < count_; ++k) {
    const RouteWaypoint& w = waypoints_[k];
    // The next waypoint's previous corners sit on this waypoint, offset across the next segment.
    // So the two extra triangles fill the wedge at the bend. For example, with 3 waypoints, k=1
    // draws 4 triangles and k=2 draws 2. Fewer than 2 waypoints draw nothing.
    RibbonVertex strip[6] = {Corner(w.previous[1], w.colour), Corner(w.previous[0], w.colour),
                             Corner(w.here[1], w.colour), Corner(w.here[0], w.colour)};
    const bool last = k == count_ - 1;
    if (!last) {
      strip[4] = Corner(waypoints_[k + 1].previous[1], w.colour);
      strip[5] = Corner(waypoints_[k + 1].previous[0], w.colour);
    }
    const uint32_t triangles = last ? 2 : 4;
    device->SetVertexShader(kRibbonFormat);
    // Culling is off so the strip shows whatever its winding.
    device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    device->SetTexture(0, nullptr);
    device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, triangles, strip, sizeof(RibbonVertex));
    SimInterface::CountPrimitives(int(triangles));
  }
}
