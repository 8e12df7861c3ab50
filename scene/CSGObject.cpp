/*
 * The CSG brush object keeps each polygon twice, as a local copy and a world copy. LoadBrush
 * builds polygons from a mesh, and TakeBuiltPolygons colours them, centres them on the origin and
 * stores them as both copies. SetPosition, SetRotation, SetScale, SwapIn and Load all end in
 * UpdateTransform, which rebuilds world vertices, normals, the box and the bounding sphere from
 * the local copy and the pose. Picking walks the fan triangles through the triangle cursor kept in
 * the brush data. Save writes local positions together with the world polygons' other data, and
 * texturing edits change both copies of the polygons the selection mode chooses. Render draws the
 * world polygons as triangle fans and resets the device states it changed.
 */
#include "scene/CSGObject.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "panel/ScrollView.h"
#include "geometry/Matrix.h"
#include "geometry/Services.h"
#include "geometry/TextureManager.h"
#include "geometry/TextureSource.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/sys/Assert.h"
#include "platform/sys/MessageBox.h"
#include "platform/sys/Rand.h"
#include "scene/BrushBuilder.h"
#include "scene/BspFace.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"
#include "scene/SceneHooks.h"
#include "scene/csg/CsgOperation.h"

// AssignNewBrushId hands out the current value and advances it. ReadPolygons raises it above each
// loaded id, so new ids do not collide with stored ones.
int32_t CSGObject::nextBrushId = 0;

namespace {

// Bytes of a stored polygon before its vertices, and of one stored vertex.
constexpr size_t kPolygonHeadSize = 28;
// The 24 bytes are the position, colour and two uv0 floats that Save writes per vertex; the
// light-map uv is not stored. The 28-byte head is the vertex count, normal, texture id, light-map
// index and brush id.
constexpr size_t kVertexSize = 24;
// The largest mesh a brush is built from.
constexpr int kMaxBrushVertices = 5000;

// One colour channel from the 15-bit generator: rand() x 256 / 32767, at most 255.
uint32_t RandomChannel() { return static_cast<uint32_t>(std::min(sys::rand() * 256 / 32767, 255)); }

// Red, then green, then blue, with alpha 0x7F.
uint32_t RandomColour() {
  // Separate statements fix the call order, so the channels take successive generator values as
  // red, green, blue. Inside one expression that order would be unspecified.
  const uint32_t red = RandomChannel();
  const uint32_t green = RandomChannel();
  const uint32_t blue = RandomChannel();
  // For example, red 255, green 0 and blue 128 give 0x7FFF0080.
  return 0x7F000000u | (red << 16) | (green << 8) | blue;
}

}  // namespace

// Clone compares against this type name before it casts a target to CSGObject.
CSGObject::CSGObject() { CopyName(typeName, "CSGObject"); }

CSGObject::~CSGObject() = default;

// This runs whenever the polygon vectors are replaced or cleared, so stale indices do not reach
// Render or the texturing edits.
void CSGObject::PolygonsReplaced() {
  selectedPolygon = -1;
  selectedTriangle = -1;
}

void CSGObject::SelectPolygon(int polygon, int triangle) {
  selectedPolygon = polygon;
  selectedTriangle = triangle;
}

// The last byte of the read buffer is not passed to Parse.
void CSGObject::LoadBrush(const char* path) {
  std::vector<char> text;
  // Release and Init run only after the file was read, so a failed read keeps the current model.
  if (!ReadFile(path, &text)) return;
  Release();
  Init();
  if (!Parse(text.data(), text.size() - 1)) {
    sys::MessageBox("Error parsing file in csg brush");
    return;
  }
  ComputeNormals();
  // Only mesh 0 is built, and extra meshes only raise a warning. A negative lastMesh ends the load
  // without building polygons.
  if (lastMesh > 0) sys::MessageBox("More then one object in file, only looking at first one");
  if (lastMesh < 0) return;
  // A mesh over 5000 vertices is refused, and the vertex and face totals are zeroed.
  if (nverts[0] > kMaxBrushVertices) {
    sys::MessageBox("Too many vertices for one csg brush aborting");
    totalVerts = totalFaces = 0;
    return;
  }
  // The built polygons replace the brush's polygons wholesale.
  TakeBuiltPolygons(BrushBuilder::Build(*this));
}

void CSGObject::TakeBuiltPolygons(std::vector<BrushPolygon> polygons) {
  // The bounds act as an accumulator here: every vertex is added, and the point Compute returns is
  // then subtracted from all vertices.
  bounds.Reset();
  for (BrushPolygon& polygon : polygons) {
    // Built polygons start untextured and without a light map. Each gets one random colour, shared
    // by all of its vertices.
    polygon.textureId = 0;
    polygon.lightmapIndex = -1;
    const uint32_t colour = RandomColour();
    for (BspVertex& v : polygon.vertices) {
      v.diffuse = colour;
      bounds.AddPoint(v.position[0], v.position[1], v.position[2]);
    }
  }
  const Vector3 c = bounds.Compute();
  for (BrushPolygon& polygon : polygons)
    for (int k = 0; k < polygon.VertexCount(); ++k) polygon.SetPosition(k, polygon.Position(k) - c);
  // Both copies hold the same centred polygons until UpdateTransform places the world copy.
  brush.worldPolygons = polygons;
  brush.localPolygons = std::move(polygons);
  PolygonsReplaced();
  // An offset of zero matches the now-centred local vertices.
  centreOffset = Vector3(0, 0, 0);
  bounds.centre = position;
  // One fresh id makes all the polygons a single construct-brush group.
  AssignNewBrushId();
}

void CSGObject::UpdateTransform() {
  Matrix toCentre, scaling, rx, ry, rz, move;
  // The product applies the centre shift, then scale, then the x, y and z rotations, then the
  // translation to position.
  toCentre.Translation(-centreOffset.x, -centreOffset.y, -centreOffset.z);
  scaling.Scaling(scale.x, scale.y, scale.z);
  rx.RotationX(rotation.x);
  ry.RotationY(rotation.y);
  rz.RotationZ(rotation.z);
  move.Translation(position.x, position.y, position.z);
  const Matrix m = toCentre * scaling * rx * ry * rz * move;

  box.Reset();
  double radius = 0;
  // The world and local vectors are walked in lockstep, so each world polygon needs as many
  // vertices as its local twin.
  for (int i = 0; i < brush.PolygonCount(); ++i) {
    const BrushPolygon& local = brush.localPolygons[i];
    BrushPolygon& world = brush.worldPolygons[i];
    for (int k = 0; k < world.VertexCount(); ++k) {
      const Vector3 p = local.Position(k).Transform(m);
      world.SetPosition(k, p);
      box.AddPoint(p.x, p.y, p.z);
      radius = std::max(radius, static_cast<double>(Distance(position, p)));
    }
    // The normal is recomputed from the moved vertices, because scaling and rotation change it. A
    // degenerate polygon gets (0, 0, 0).
    world.normal = world.ComputeNormal();
  }
  // A brush without polygons still stands at its position, so that it can be placed.
  if (brush.PolygonCount() == 0) box.AddPoint(position.x, position.y, position.z);
  box.Compute();
  // The sphere stands at the position and reaches the farthest world vertex.
  bounds.centre = position;
  bounds.radius = radius;
  bounds.radiusSq = radius * radius;
  // The matrix goes back to the identity because the world vertices already carry the pose.
  brush.world.Translation(0, 0, 0);
}

void CSGObject::Recentre() {
  // For an empty brush, the position and the offset are left unchanged.
  if (brush.PolygonCount() == 0) return;
  bounds.Reset();
  for (const BrushPolygon& polygon : brush.localPolygons)
    for (const BspVertex& v : polygon.vertices) bounds.AddPoint(v.position[0], v.position[1], v.position[2]);
  const Vector3 c = bounds.Compute();
  // For example, a local centre c = (2, 0, 0) with an old offset of 0 gives s = (2, 0, 0). The
  // position moves 2 in x and the offset becomes 2, so with scale 1 and no rotation the world
  // vertices stay where they are.
  const Vector3 s = c - centreOffset;
  position = position + s;
  centreOffset = c;
  // The asserts require the centre and the new position to lie above -1000 on each axis, and the
  // shift to stay below 1000.
  SYS_ASSERT(c.x > -1000 && c.y > -1000 && c.z > -1000);
  SYS_ASSERT(s.x < 1000 && s.y < 1000 && s.z < 1000);
  SYS_ASSERT(position.x > -1000 && position.y > -1000 && position.z > -1000);
}

// Both copies take the same id, and the counter advances once per call, not once per polygon.
void CSGObject::AssignNewBrushId() {
  for (BrushPolygon& polygon : brush.worldPolygons) polygon.brushId = nextBrushId;
  for (BrushPolygon& polygon : brush.localPolygons) polygon.brushId = nextBrushId;
  ++nextBrushId;
}

// The leading :: reaches the CsgOperation class, whose name this member function would otherwise
// hide.
void CSGObject::CsgOperation(int mode) { ::CsgOperation::Run(this, mode); }

void CSGObject::ResetTriangleCursor() {
  brush.triangleCursor[0] = 0;
  brush.triangleCursor[1] = 0;
}

bool CSGObject::NextTriangle(Vector3* a, Vector3* b, Vector3* c) {
  // After a triangle is returned, cursor[0] is its polygon and cursor[1] - 1 is its triangle;
  // IntersectRay relies on this.
  int& polygon = brush.triangleCursor[0];
  int& triangle = brush.triangleCursor[1];
  // Moving on to the next polygon also resets the triangle index to 0.
  for (; polygon < brush.PolygonCount(); ++polygon, triangle = 0) {
    const BrushPolygon& p = brush.worldPolygons[polygon];
    // Hidden polygons (negative texture id) and finished fans are skipped. For example, a quad
    // yields triangle 0 as (0, 1, 2) and triangle 1 as (0, 2, 3); triangle 2 then fails, since 2 +
    // 2 >= 4.
    if (p.textureId < 0 || triangle + 2 >= p.VertexCount()) continue;
    *a = p.Position(0);
    *b = p.Position(triangle + 1);
    *c = p.Position(triangle + 2);
    // The cursor advances after the output is filled, so it points past the triangle just
    // returned.
    ++triangle;
    return true;
  }
  return false;
}

bool CSGObject::IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) {
  ResetTriangleCursor();
  // 1e7 is the starting best distance, so hits at or beyond it are never chosen.
  bestHitDistance = 1e7;
  bestPolygon = bestTriangle = -1;
  // Without the mark, the first hit in walk order is returned. With it, every triangle is tested
  // and the nearest hit in front of the origin wins.
  const bool marked = pickMark;
  Vector3 a, b, c, point, bestPoint;
  while (NextTriangle(&a, &b, &c)) {
    if (!IntersectTriangle(origin, dir, a, b, c, &point)) continue;
    if (!marked) {
      *hit = point;
      return true;
    }
    // Picking counts only hits ahead of the origin, the nearest of them.
    const double distance = Distance(origin, point);
    if (Dot(dir, point - origin) > 0 && distance < bestHitDistance) {
      bestHitDistance = distance;
      // The cursor has already moved past the hit triangle, hence the -1.
      bestPolygon = brush.triangleCursor[0];
      bestTriangle = brush.triangleCursor[1] - 1;
      bestPoint = point;
    }
  }
  // The mark is cleared after each full walk, so a later test must set it again to pick.
  pickMark = false;
  // Only a marked test updates the pick, even to -1 when nothing ahead was hit. AdoptPick then
  // turns -1 into no selection.
  if (marked) {
    pickedPolygon = bestPolygon;
    pickedTriangle = bestTriangle;
  }
  // An unmarked test gets here only when nothing was hit, because bestPolygon then stays -1.
  if (bestPolygon < 0) return false;
  *hit = bestPoint;
  return true;
}

void CSGObject::AdoptPick() {
  if (selected) SelectPolygon(pickedPolygon, pickedTriangle);
}

void CSGObject::DropPick() { SelectPolygon(-1, -1); }

void CSGObject::Save(RecordWriter& out) {
  const size_t start = out.BeginRecord(kRecordType);
  BaseObject::Save(out);
  out.I32(renderMode);
  out.I32(constructed ? 1 : 0);
  // The count is written twice, once for the world copy and once for the local copy. Load refuses
  // a record where the two differ.
  out.I32(brush.PolygonCount());
  out.I32(brush.PolygonCount());
  // Six zero floats fill the slot that Load reads and discards.
  for (int i = 0; i < 6; ++i) out.F32(0.0f);
  for (int i = 0; i < brush.PolygonCount(); ++i) {
    const BrushPolygon& world = brush.worldPolygons[i];
    const BrushPolygon& local = brush.localPolygons[i];
    out.I32(world.VertexCount());
    out.Vec3(world.normal);
    out.I32(world.textureId);
    out.I32(world.lightmapIndex);
    out.I32(world.brushId);
    for (int k = 0; k < world.VertexCount(); ++k) {
      // Positions come from the local copy, so UpdateTransform can rebuild the world positions
      // after Load. Colour and uv0 come from the world copy.
      out.Vec3(local.Position(k));
      out.U32(world.vertices[k].diffuse);
      out.F32(world.vertices[k].uv0[0]);
      out.F32(world.vertices[k].uv0[1]);
    }
  }
  out.EndRecord(start);
}

bool CSGObject::ReadPolygons(RecordReader& in, int count) {
  for (int i = 0; i < count; ++i) {
    BrushPolygon world;
    // Only the low 16 bits of the count are kept; for example, a stored 65539 is read as 3.
    const uint16_t vertexCount = static_cast<uint16_t>(in.I32());
    // This stored normal is replaced when Load's UpdateTransform recomputes it.
    world.normal = in.Vec3();
    world.textureId = in.I32();
    world.lightmapIndex = in.I32();
    world.brushId = in.I32();
    // The remaining bytes must hold all of this polygon's vertices before any is read. An id of
    // INT32_MAX is refused because id + 1 would overflow.
    if (!in.Ok() || in.Remaining() / kVertexSize < vertexCount || world.brushId == INT32_MAX) return false;
    if (world.brushId >= nextBrushId) nextBrushId = world.brushId + 1;
    BrushPolygon local;
    for (int k = 0; k < vertexCount; ++k) {
      const Vector3 p = in.Vec3();
      // Both copies start from the stored local position, and the light-map uv starts at 0.
      BspVertex v{{p.x, p.y, p.z}, in.U32(), {0, 0}, {0, 0}};
      v.uv0[0] = in.F32();
      v.uv0[1] = in.F32();
      world.vertices.push_back(v);
      local.vertices.push_back(v);
    }
    // A polygon of fewer than three vertices bounds nothing: it is dropped.
    if (vertexCount < 3) continue;
    // The local copy keeps only the texture id and the brush id; its normal stays zero and its
    // light map stays -1.
    local.textureId = world.textureId;
    local.brushId = world.brushId;
    brush.worldPolygons.push_back(std::move(world));
    brush.localPolygons.push_back(std::move(local));
  }
  return in.Ok();
}

bool CSGObject::Load(RecordReader& in) {
  // The old polygons are dropped first, and dropped again on failure, so a refused record leaves
  // the brush empty.
  brush.worldPolygons.clear();
  brush.localPolygons.clear();
  PolygonsReplaced();
  bool ok = BaseObject::Load(in);
  renderMode = in.I32();
  constructed = in.I32() != 0;
  const int32_t polygonCount = in.I32();
  const int32_t localCount = in.I32();
  for (int i = 0; i < 6; ++i) in.F32();
  // Each polygon needs at least its 28-byte head, so an oversized count is refused before anything
  // is read. For example, 280 remaining bytes allow at most 10 polygons.
  ok = ok && in.Ok() && polygonCount >= 0 && localCount == polygonCount &&
       in.Remaining() / kPolygonHeadSize >= static_cast<size_t>(polygonCount);
  // AtEnd requires the body to be consumed exactly, so trailing bytes also count as damage.
  ok = ok && ReadPolygons(in, polygonCount) && in.AtEnd();
  if (!ok) {
    brush.worldPolygons.clear();
    brush.localPolygons.clear();
    sys::MessageBox("A damaged brush record was skipped");
    return false;
  }
  // Recentre sets the offset to the centre of the loaded local vertices. UpdateTransform then
  // derives the world positions, normals and bounds.
  Recentre();
  UpdateTransform();
  return true;
}

// Each pose setter ends in UpdateTransform so that the world polygons follow the pose.
void CSGObject::SetPosition(Vector3 v, bool relative) {
  BaseObject::SetPosition(v, relative);
  UpdateTransform();
}

void CSGObject::SetRotation(float x, float y, float z) {
  BaseObject::SetRotation(x, y, z);
  UpdateTransform();
}

void CSGObject::SetScale(Vector3 v, bool relative) {
  BaseObject::SetScale(v, relative);
  UpdateTransform();
}

void CSGObject::BakeGroupTransform() {
  pivot = Vector3(0, 0, 0);
  groupRotation = Vector3(0, 0, 0);
}

void CSGObject::Clone(BaseObject** out, bool keepGroupEntry) {
  // A null target is allocated here. An existing target of another type gets only the base fields.
  if (!*out) *out = new CSGObject;
  BaseObject::Clone(out, keepGroupEntry);
  if (std::strcmp((*out)->GetTypeName(), "CSGObject") != 0) return;
  CSGObject* target = static_cast<CSGObject*>(*out);
  target->renderMode = renderMode;
  target->constructed = constructed;
  target->brush.reservedA = brush.reservedA;
  target->brush.reservedB = brush.reservedB;
  target->brush.worldPolygons = brush.worldPolygons;
  target->brush.localPolygons = brush.localPolygons;
  // The tree pointer is not carried over, so the clone starts outside any CSG step.
  target->brush.tree = nullptr;
  target->PolygonsReplaced();
  // The current and previous texturing values are both copied, so the clone's next texture edit
  // scales from the same base.
  target->uScale = uScale;
  target->vScale = vScale;
  target->uPeriod = uPeriod;
  target->vPeriod = vPeriod;
  target->prevUScale = prevUScale;
  target->prevVScale = prevVScale;
  target->prevUPeriod = prevUPeriod;
  target->prevVPeriod = prevVPeriod;
}

// The world geometry is rebuilt after BaseObject::SwapIn has replaced the pose.
void CSGObject::SwapIn() {
  BaseObject::SwapIn();
  UpdateTransform();
}

// The returned pointers point into worldPolygons and stay valid until that vector is reassigned or
// resized. NextPolygon and NextCompilerFace share polygonCursor.
bool CSGObject::NextPolygon(BrushPolygon** out) {
  if (polygonCursor >= brush.PolygonCount()) return false;
  *out = &brush.worldPolygons[polygonCursor++];
  return true;
}

bool CSGObject::NextCompilerFace(BspFace* out) {
  if (polygonCursor >= brush.PolygonCount()) return false;
  const BrushPolygon& polygon = brush.worldPolygons[polygonCursor++];
  // The count and the texture are cast to 16 bits, so a hidden (negative) texture id wraps; for
  // example, -3 becomes 65533.
  out->vertexCount = static_cast<uint16_t>(polygon.VertexCount());
  out->texture = static_cast<uint16_t>(polygon.textureId);
  out->normal[0] = polygon.normal.x;
  out->normal[1] = polygon.normal.y;
  out->normal[2] = polygon.normal.z;
  // The face owns this array. Its indices, lightmap and next fields are left as they were in *out.
  out->vertices = new BspVertex[polygon.VertexCount()];
  for (int k = 0; k < polygon.VertexCount(); ++k) {
    const BspVertex& v = polygon.vertices[k];
    // The light-map uv is written as zero rather than taken from the polygon.
    out->vertices[k] = BspVertex{{v.position[0], v.position[1], v.position[2]}, v.diffuse, {v.uv0[0], v.uv0[1]}, {0, 0}};
  }
  return true;
}

std::vector<int> CSGObject::ChosenPolygons() const {
  std::vector<int> chosen;
  for (int i = 0; i < brush.PolygonCount(); ++i) {
    // Total brush takes every polygon, even with no selection. Otherwise a valid selected polygon
    // is needed: kPolygon takes it alone, and any other mode takes every polygon with its brush
    // id.
    const bool take = selectionMode == kTotalBrush ||
                      (SelectedPolygonValid() &&
                       (selectionMode == kPolygon ? i == selectedPolygon
                                                  : brush.worldPolygons[i].brushId ==
                                                        brush.worldPolygons[selectedPolygon].brushId));
    if (take) chosen.push_back(i);
  }
  return chosen;
}

void CSGObject::SetTexture(int textureId) {
  // Recorded as the transform tools record it: the whole top-level group.
  std::list<BaseObject*> group;
  // The lookup works on a copy, so it cannot change groupEntry.
  int entry = groupEntry;
  SceneHooks::Get().GetGroupMembers(group, &entry);
  // An ungrouped brush records only itself.
  if (group.empty()) group.push_back(this);
  SceneHooks::Get().SaveState(group, false);
  for (int i : ChosenPolygons()) {
    for (BrushPolygon* polygon : {&brush.worldPolygons[i], &brush.localPolygons[i]}) {
      polygon->textureId = textureId;
      // Textured polygons drop their random colour for kTexturedColour in both copies.
      for (BspVertex& v : polygon->vertices) v.diffuse = kTexturedColour;
    }
  }
}

void CSGObject::ApplyTextureTransform() {
  auto factor = [](float value, float previous) {
    // The factor is the relative change of a scale; for example, previous 2 and value 3 give 1 +
    // 1/2 = 1.5. A zero previous value or a zero result gives 1.
    const float f = previous != 0 ? 1 + (value - previous) / previous : 1;
    return f != 0 ? f : 1;
  };
  const float fu = factor(uScale, prevUScale);
  const float fv = factor(vScale, prevVScale);
  // A period change shifts uv by the period difference times the current scale; for example, scale
  // 2 with period 0 → 0.25 shifts by 0.5.
  const float ou = uScale * (uPeriod - prevUPeriod);
  const float ov = vScale * (vPeriod - prevVPeriod);
  for (int i : ChosenPolygons()) {
    for (BrushPolygon* polygon : {&brush.worldPolygons[i], &brush.localPolygons[i]}) {
      for (BspVertex& v : polygon->vertices) {
        // The shift is added after scaling, on top of the current uv, so successive edits
        // accumulate.
        v.uv0[0] = ou + v.uv0[0] * fu;
        v.uv0[1] = ov + v.uv0[1] * fv;
      }
    }
  }
  Services::Get().RenderAll();
}

void CSGObject::ToggleRendering() {
  // Negating moves a polygon between shown and hidden, but id 0 stays 0. Only the world copy
  // changes, and Save writes the world ids, so the sign is saved.
  for (BrushPolygon& polygon : brush.worldPolygons) polygon.textureId = -polygon.textureId;
}

void CSGObject::Render(void** vertexCursor, int* triangleCount) {
  gfx::Device* device = Services::Get().GetDevice();
  if (!device) return;
  uint32_t savedAmbient = 0;
  // The ambient colour is read so that polygons that are not highlighted draw with it.
  device->GetRenderState(gfx::RS_AMBIENT, &savedAmbient);
  device->SetRenderState(gfx::RS_CULLMODE, cullBackFaces ? gfx::CULL_CCW : gfx::CULL_NONE);
  device->SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_DIFFUSE);
  device->SetTexture(1, nullptr);
  if (renderMode == kHidden) return;
  // The fill mode of the polygons that the brush's mode does not override.
  const uint32_t modeFill = renderMode == kWireFrame ? gfx::FILL_WIREFRAME : gfx::FILL_SOLID;
  if (renderMode == kWireFrame) device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_WIREFRAME);
  if (renderMode == kTransparent) {
    device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  }
  device->SetVertexShader(kBspVertexFormat);
  const int selected = GetSelectedPolygon();
  // In construct-brush mode, every polygon sharing the selected polygon's brush id is highlighted.
  const int highlightId = selectionMode == kConstructBrush && selected >= 0 ? brush.worldPolygons[selected].brushId : -1;
  TextureSource* textures = TextureSource::Get();
  int currentTexture = 99999;
  for (int i = 0; i < brush.PolygonCount(); ++i) {
    const BrushPolygon& polygon = brush.worldPolygons[i];
    // A texture is bound only when the id differs from the previous polygon's, so runs of equal
    // ids share one binding.
    if (polygon.textureId != currentTexture) {
      // Ids of 0 and below, or a missing texture source, draw with no texture.
      device->SetTexture(0, textures && polygon.textureId > 0 ? textures->GetTexture(polygon.textureId) : nullptr);
      currentTexture = polygon.textureId;
    }
    device->SetTexture(1, nullptr);
    device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
    const bool highlighted = (selectionMode == kPolygon && i == selected) ||
                             (selectionMode == kConstructBrush && polygon.brushId == highlightId);
    device->SetRenderState(gfx::RS_AMBIENT, highlighted ? kHighlightColour : savedAmbient);
    // Hidden polygons and the polygons of a tool brush are drawn as wire frame.
    const bool wire = polygon.textureId < 0 || !constructed;
    if (wire) device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_WIREFRAME);
    // A fan of n vertices draws n - 2 triangles; for example, a pentagon draws 3.
    device->DrawPrimitiveUP(gfx::PT_TRIANGLEFAN, polygon.VertexCount() - 2, polygon.vertices.data(), sizeof(BspVertex));
    // The fill goes back to the brush's own mode, so a wire-frame brush stays wire frame.
    if (wire) device->SetRenderState(gfx::RS_FILLMODE, modeFill);
  }
  // The changed states are reset, and the ambient colour is left at kTexturedColour.
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  if (renderMode == kWireFrame) device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
  if (renderMode == kTransparent) device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::RS_AMBIENT, kTexturedColour);
  device->SetTexture(0, nullptr);
  device->SetTexture(1, nullptr);
  device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
}

void CSGObject::ShowProperties(bool show) {
  BaseObject::ShowProperties(show);
  if (!show) return;
  rowName = ShowNameRow(&nameIsGroupName);
  struct Row {
    int32_t* row;
    int kind;
    const char* text;
  };
  struct Group {
    const char* title;
    std::vector<Row> rows;
  };
  const int button = PANEL_BUTTON, box = PANEL_CHECKBOX, spin = PANEL_SPINEDIT;
  // Each row's control index is written through its pointer, in this order.
  const Group groups[] = {
      {"CSG Operations",
       {{&rowCarve, button, "Carve Operation"},
        {&rowUnion, button, "Union Operation"},
        {&rowToggle, button, "Toggle Rendering"}}},
      {"Rendering Operations",
       {{&rowSolid, box, "Solid"},
        {&rowWireFrame, box, "WireFrame"},
        {&rowTransparent, box, "Transparent"},
        {&rowHidden, box, "Hidden"},
        {&rowCulling, box, "Back Face Culling"}}},
      {"Texturing Operations",
       {{&rowSetTexture, button, "Set Texture"},
        {&rowUScale, spin, "U Scale"},
        {&rowVScale, spin, "V Scale"},
        {&rowUPeriod, spin, "U Period"},
        {&rowVPeriod, spin, "V Period"}}},
      {"Selection Options",
       {{&rowPolygon, box, "Polygon"}, {&rowConstructBrush, box, "Construct Brush"}, {&rowTotalBrush, box, "Total Brush"}}},
  };
  for (const Group& group : groups) {
    thePropertyPanel.AddRollOut(group.title);
    for (const Row& r : group.rows) *r.row = AddPanelRow(r.kind, r.text);
  }
  // Indices follow the RenderMode values, so modeRows[renderMode] is the box of the current mode.
  // A mode out of range ticks no box.
  const int modeRows[4] = {rowSolid, rowWireFrame, rowTransparent, rowHidden};
  if (renderMode >= 0 && renderMode < 4) thePropertyPanel.SetControlValue(modeRows[renderMode], 1);
  if (cullBackFaces) thePropertyPanel.SetControlValue(rowCulling, 1);
  thePropertyPanel.SetControlValue(rowUScale, uScale);
  thePropertyPanel.SetControlValue(rowVScale, vScale);
  thePropertyPanel.SetControlValue(rowUPeriod, uPeriod);
  thePropertyPanel.SetControlValue(rowVPeriod, vPeriod);
  const int selectionRows[3] = {rowPolygon, rowConstructBrush, rowTotalBrush};
  // The same holds for the SelectionMode values.
  if (selectionMode >= 0 && selectionMode < 3) thePropertyPanel.SetControlValue(selectionRows[selectionMode], 1);
}

void CSGObject::TickOneOf(const int* rows, int count, int ticked) {
  // The ticked box is left untouched; only the others are cleared.
  for (int i = 0; i < count; ++i)
    if (i != ticked) thePropertyPanel.SetControlValue(rows[i], 0);
  Services::Get().RenderAll();
}

void CSGObject::EditTextureValue(float* value, const char* text) {
  // Zero scales are not kept as previous values, which keeps ApplyTextureTransform from dividing
  // by zero. After a scale of 0, the next edit scales from the last non-zero scale.
  if (uScale != 0) prevUScale = uScale;
  if (vScale != 0) prevVScale = vScale;
  prevUPeriod = uPeriod;
  prevVPeriod = vPeriod;
  *value = static_cast<float>(std::atof(text ? text : "0"));
  ApplyTextureTransform();
}

void CSGObject::OnPropertyChanged(int zero, const char* text, int row) {
  // Row members that were never assigned stay -1, so negative rows are ignored rather than
  // matched.
  if (row < 0) return;
  const int modeRows[4] = {rowSolid, rowWireFrame, rowTransparent, rowHidden};
  const int selectionRows[3] = {rowPolygon, rowConstructBrush, rowTotalBrush};
  float* const textureValues[4] = {&uScale, &vScale, &uPeriod, &vPeriod};
  const int textureRows[4] = {rowUScale, rowVScale, rowUPeriod, rowVPeriod};
  if (row == rowName) {
    ApplyNameEdit(text, nameIsGroupName);
  } else if (row == rowCarve) {
    CsgOperation(0);
  } else if (row == rowUnion) {
    CsgOperation(1);
  } else if (row == rowToggle) {
    ToggleRendering();
  } else if (row == rowCulling) {
    // The flag flips on each click, and only the cleared state is pushed to the panel.
    cullBackFaces = !cullBackFaces;
    if (!cullBackFaces) thePropertyPanel.SetControlValue(rowCulling, 0);
    Services::Get().RenderAll();
  } else if (row == rowSetTexture) {
    const int id = theTextureManager ? theTextureManager->GetSelected() : 0;
    // Ids below 1, including the 0 used without a texture manager, leave the polygons unchanged.
    if (id >= 1) SetTexture(id);
  }
  // These tables are checked after the chain above, for rows the chain did not name.
  for (int i = 0; i < 4; ++i) {
    if (row != modeRows[i]) continue;
    renderMode = i;
    TickOneOf(modeRows, 4, i);
  }
  for (int i = 0; i < 3; ++i) {
    if (row != selectionRows[i]) continue;
    selectionMode = i;
    TickOneOf(selectionRows, 3, i);
  }
  for (int i = 0; i < 4; ++i)
    if (row == textureRows[i]) EditTextureValue(textureValues[i], text);
}
