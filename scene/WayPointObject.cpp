/*
 * Keeps every registered waypoint in a class-wide table indexed by its place on the route and
 * named after that index, and draws from each waypoint a flat ribbon back to the previous one in a
 * colour all waypoints share. Register appends a new waypoint. Load followed by EnterTableAsLoaded
 * puts a loaded one back at its saved index. The destructor closes the gap and renumbers the
 * waypoints after it. Render gets the ribbon through Neighbours and BuildRibbon and draws it
 * straight to the device, and the colour is edited through three spinner rows of the properties
 * panel.
 */
#include "scene/WayPointObject.h"

#include <cmath>
#include <cstdio>

#include "geometry/Matrix.h"
#include "geometry/Services.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "scene/ColourChannel.h"
#include "scene/PanelRows.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"

// Slots at or above wayPointCount are null; after loading, slots below it may be null too where
// saved indices were skipped.
WayPointObject* WayPointObject::wayPointTable[kMaxWayPoints] = {};
int32_t WayPointObject::wayPointCount = 0;
uint32_t WayPointObject::pathColour = 0x7FFF0000;

namespace {

void FormatName(char* name, size_t size, int index) { std::snprintf(name, size, "Way Point %d", index); }

}  // namespace

WayPointObject::WayPointObject() {
  CopyName(typeName, "WayPoint Object");
  SetModelPath("c:\\Pelloq\\Dravik\\models\\WayPoint.j");
  // The name uses wayPointCount at construction, which is the index Register gives when it is
  // called before another waypoint is added.
  FormatName(name, sizeof name, wayPointCount);
  scale = Vector3(0.25f, 0.25f, 0.25f);
  bspObject = true;
  // Until the waypoint is first drawn or loaded, both ribbon corners sit at its position.
  corners[0] = corners[1] = position;
}

bool WayPointObject::InTable() const {
  // False for a waypoint that never entered the table (index -1), one left out of a full table
  // (index 100), or one whose slot holds another waypoint.
  return index >= 0 && index < wayPointCount && wayPointTable[index] == this;
}

WayPointObject::~WayPointObject() {
  if (!InTable()) return;
  wayPointTable[index] = nullptr;
  int i = index;
  // Shifts each later slot down by one: with count 3 and index 1 removed, slot 2 moves to 1 and is
  // renamed Way Point 1, slot 2 is cleared and the count becomes 2. Null slots move without being
  // renamed.
  for (; i < wayPointCount - 1; ++i) {
    WayPointObject* moved = wayPointTable[i + 1];
    wayPointTable[i] = moved;
    if (!moved) continue;
    moved->index = i;
    char renamed[kNameSize];
    FormatName(renamed, sizeof renamed, i);
    moved->SetName(renamed);
  }
  wayPointTable[i] = nullptr;
  --wayPointCount;
}

void WayPointObject::Register() {
  index = wayPointCount;
  if (wayPointCount >= kMaxWayPoints) {
    // With index 100, InTable is false, so the destructor leaves the table alone.
    index = kMaxWayPoints;
    Services::Get().SetStatusText("Warning Exceeded waypoint max");
    return;
  }
  wayPointTable[index] = this;
  ++wayPointCount;
}

void WayPointObject::Save(RecordWriter& out) {
  // Entity fields come first, then the index, the shared colour and both corners; Load reads them
  // back in the same order.
  const size_t start = out.BeginRecord(8);
  EntityObject::Save(out);
  // The index is stored in 16 bits; a waypoint left out of the table saves 100.
  out.U16(static_cast<uint16_t>(index));
  out.U32(pathColour);
  out.Vec3(corners[0]);
  out.Vec3(corners[1]);
  out.EndRecord(start);
}

bool WayPointObject::Load(RecordReader& in) {
  ReadEntityBody(in);
  const int saved = in.U16();
  const uint32_t colour = in.U32();
  corners[0] = in.Vec3();
  corners[1] = in.Vec3();
  // Nothing is applied unless every read succeeded, so a damaged record leaves index, colour and
  // corners as they were.
  if (!in.Ok()) return false;
  // Loaded corners count as drawn, so SetPosition no longer overwrites them.
  cornersDrawn = true;
  // The colour waits here until EnterTableAsLoaded makes it the shared one; the last waypoint
  // entered decides it.
  loadedColour = colour;
  index = saved;
  LoadModelFile(modelPath);
  return true;
}

void WayPointObject::EnterTableAsLoaded() {
  pathColour = loadedColour;
  if (index >= kMaxWayPoints) return;
  wayPointTable[index] = this;
  // The count grows to cover the highest index entered; waypoints entered out of order can leave
  // null slots below it for a time, and Neighbours and the destructor skip those.
  if (index + 1 > wayPointCount) wayPointCount = index + 1;
}

void WayPointObject::SetPosition(Vector3 v, bool relative) {
  EntityObject::SetPosition(v, relative);
  if (!cornersDrawn) corners[0] = corners[1] = position;
}

Vector3 WayPointObject::SideOffset(const Vector3& previous, const Vector3& position, int pathWidth) {
  const Vector3 d = position - previous;
  // a is the segment's angle in the x-z plane; the difference in y plays no part.
  const float a = static_cast<float>(std::atan2(d.z, d.x));
  Matrix turn;
  turn.RotationY(-a);
  // pathWidth / 2 is integer division, so the default 8 gives 4 and a width of 7 gives 3. For a
  // segment along +x, a is 0, the rotation is the identity and o is (0, 0, 4).
  return Vector3(0, 0, static_cast<float>(pathWidth / 2)).Transform(turn);
}

int WayPointObject::BuildRibbon(const Vector3& previous, const Vector3& position, int pathWidth,
                                const Vector3* nextCorners, uint32_t colour, RibbonVertex out[6],
                                Vector3 corners[2]) {
  const Vector3 o = SideOffset(previous, position, pathWidth);
  // The order previous-o, previous+o, position-o, position+o makes a quad from two strip
  // triangles; from (0,0,0) to (10,0,0) that is (0,0,-4), (0,0,4), (10,0,-4), (10,0,4).
  Vector3 strip[6] = {previous - o, previous + o, position - o, position + o};
  // Here corners is the parameter, and Render passes the member array; corners[0] takes previous+o
  // and corners[1] takes previous-o.
  corners[0] = strip[1];
  corners[1] = strip[0];
  int count = 4;
  if (nextCorners) {
    // Appending the next segment's start corners, position-o' then position+o', extends the strip
    // by two triangles that fill the wedge where the path turns.
    strip[4] = nextCorners[1];
    strip[5] = nextCorners[0];
    count = 6;
  }
  for (int i = 0; i < count; ++i) out[i] = {strip[i].x, strip[i].y, strip[i].z, colour, 0, 0};
  // A strip of n vertices holds n - 2 triangles.
  return count - 2;
}

void WayPointObject::Render(void** vertexCursor, int* triangleCount) {
  // The marker model goes through the base class into the shared buffer, while the ribbon below is
  // drawn at once instead.
  EntityObject::Render(vertexCursor, triangleCount);
  Vector3 previous;
  Vector3 nextCorners[2];
  bool hasNext = false;
  // The first waypoint, one outside the table, or one whose previous slot is empty draws only its
  // marker.
  if (!Neighbours(&previous, nextCorners, &hasNext)) return;
  RibbonVertex vertices[6];
  const int triangles =
      BuildRibbon(previous, position, pathWidth, hasNext ? nextCorners : nullptr, pathColour, vertices, corners);
  cornersDrawn = true;
  gfx::Device* device = Services::Get().GetDevice();
  if (!device) return;
  device->SetVertexShader(gfx::kFvfLitTex1);
  // With culling off, the ribbon shows from either side whatever its winding.
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  device->SetTexture(0, nullptr);
  device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, static_cast<uint32_t>(triangles), vertices, sizeof(RibbonVertex));
}

// The next segment's start corners come from the two positions, not from the next waypoint's
// last drawing, so the wedge is right in the first frame after either waypoint moved and in
// whichever order the two are drawn.
bool WayPointObject::Neighbours(Vector3* previous, Vector3 nextCorners[2], bool* hasNext) const {
  // Index 0 has no previous waypoint.
  if (index <= 0 || !InTable() || !wayPointTable[index - 1]) return false;
  *previous = wayPointTable[index - 1]->GetPosition();
  const WayPointObject* next = index < wayPointCount - 1 ? wayPointTable[index + 1] : nullptr;
  *hasNext = next != nullptr;
  if (!next) return true;
  // Uses the next waypoint's own width, the same offset that waypoint computes for the start of
  // its segment.
  const Vector3 o = SideOffset(position, next->position, next->pathWidth);
  nextCorners[0] = position + o;
  nextCorners[1] = position - o;
  return true;
}

void WayPointObject::OnPropertyChanged(int zero, const char* text, int row) {
  ColourChannel::Channel channel;
  if (!text) {
    return;
  } else if (row == greenRow) {
    channel = ColourChannel::kGreen;
  } else if (row == redRow) {
    channel = ColourChannel::kRed;
  } else if (row == blueRow) {
    channel = ColourChannel::kBlue;
  } else {
    return;
  }
  // The colour is shared, so every waypoint changes at once, which is why the whole scene is
  // redrawn.
  pathColour = ColourChannel::Set(pathColour, channel, text);
  Services::Get().RenderAll();
}

void WayPointObject::ShowProperties(bool show) {
  BaseObject::ShowProperties(show);
  if (!show) return;
  PanelRows::RollOut("Path Color Control");
  // Each spinner runs from 0 to 255 and starts at its channel's current value; OnPropertyChanged
  // matches against the row ids returned here.
  greenRow = PanelRows::Spin(this, "Green", 255, 0, 255, true,
                             static_cast<float>(ColourChannel::Get(pathColour, ColourChannel::kGreen)));
  blueRow = PanelRows::Spin(this, "Blue", 255, 0, 255, true,
                            static_cast<float>(ColourChannel::Get(pathColour, ColourChannel::kBlue)));
  redRow = PanelRows::Spin(this, "Red", 255, 0, 255, true,
                           static_cast<float>(ColourChannel::Get(pathColour, ColourChannel::kRed)));
}
