/*
 * Gives a marker object its model and keeps that model's world data in step with the object. The
 * model file named by the stored path is loaded and recentred on its bounds. It is then kept as
 * world-space data that UpdateTransform rebuilds from position and scale; the rotation setters do
 * nothing. Save writes the common body followed by the path. Load reads both back and then reloads
 * the model from that path, so a loaded entity always draws the file its record names.
 */
#include "scene/EntityObject.h"

#include <cstring>

#include "geometry/Matrix.h"
#include "geometry/Services.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "scene/ModelBuffers.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"

EntityObject::EntityObject() {
  CopyName(typeName, "Entity Object");
  // Marked as a scene object, but its changes are kept out of the undo record.
  sceneObject = true;
  undoable = false;
}

EntityObject::~EntityObject() = default;

bool EntityObject::IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) {
  return world.IntersectRay(origin, dir, hit);
}

void EntityObject::Save(RecordWriter& out) {
  BaseObject::Save(out);
  out.CString(modelPath);
}

bool EntityObject::ReadEntityBody(RecordReader& in) {
  BaseObject::Load(in);
  // The path is read into the fixed buffer, bounded by its size; the reader's state then reports
  // whether the body was whole.
  in.CStringFitting(modelPath, sizeof modelPath);
  return in.Ok();
}

bool EntityObject::Load(RecordReader& in) {
  if (!ReadEntityBody(in)) return false;
  // A model that fails to load does not fail the record: the entity stays, without geometry.
  LoadModelFile(modelPath);
  return true;
}

void EntityObject::SetModelPath(const char* path) {
  // The buffer's last byte is never written, so the buffer, zeroed at construction, keeps a NUL
  // terminator when the path is too long.
  std::strncpy(modelPath, path, sizeof modelPath - 1);
}

void EntityObject::Render(void** vertexCursor, int* triangleCount) {
  gfx::Device* device = Services::Get().GetDevice();
  if (!device) return;
  // Both sides, as in the scene, also where the compiled map's faces left back faces culled.
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  // Stage 0 takes its colour from its first argument alone while the model draws, and is set to
  // modulate after the draw; the selection tint wraps only the model's own draw.
  device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
  if (selected) ModelBuffers::SetColourStage(device, gfx::TOP_BLENDDIFFUSEALPHA);
  Model::Render(device);
  if (selected) ModelBuffers::SetColourStage(device, gfx::TOP_SELECTARG1);
  device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
}

void EntityObject::SetPosition(Vector3 v, bool relative) {
  BaseObject::SetPosition(v, relative);
  UpdateTransform();
}

void EntityObject::ShowProperties(bool show) {
  BaseObject::ShowProperties(show);
  // The row index is kept so that later edits can be matched to the name row; -1 means the panel
  // refused it.
  if (show) nameControl = ShowNameRow(&nameIsGroupName);
}

bool EntityObject::OnNameChanged(const char* text, int row) {
  if (nameControl == -1 || row != nameControl) return false;
  ApplyNameEdit(text, nameIsGroupName);
  return true;
}

// Only the name row is editable here; every other row, and the first argument, is ignored.
void EntityObject::OnPropertyChanged(int zero, const char* text, int row) { OnNameChanged(text, row); }

void EntityObject::LoadModel() { LoadModelFile(modelPath); }

void EntityObject::LoadModelFile(const char* path) {
  gfx::Device* device = Services::Get().GetDevice();
  Model::Load(device, path);
  if (!HasGeometry(device)) {
    world.Clear();
    box.Reset();
    box.Compute();
    return;
  }
  world.Build(*this);
  // The model is built at the origin so its bounds measure the model alone; the stored position is
  // put back afterwards.
  const Vector3 placed = position;
  position = Vector3(0, 0, 0);
  UpdateTransform();
  bounds.Reset();
  for (const Vector3& v : world.vertices) bounds.AddPoint(v.x, v.y, v.z);
  // The centre of the vertex bounds becomes the offset. For example, x from 2 to 6 gives an offset
  // of 4, and the vertices then run from -2 to 2.
  centreOffset = bounds.Compute();
  for (int m = 0; m <= lastMesh; ++m) {
    // Every mesh up to lastMesh is shifted, so the model's own vertices are centred and no offset
    // is needed later.
    for (Vector3& v : verts[m]) v = v - centreOffset;
  }
  // With the vertices already centred, the toCentre matrix in UpdateTransform becomes the
  // identity.
  centreOffset = Vector3(0, 0, 0);
  position = placed;
  bounds.centre = position;
  UpdateTransform();
}

void EntityObject::UpdateTransform() {
  // An entity without geometry keeps its seed box.
  if (world.Empty()) return;
  Matrix toCentre, scaling, move;
  // The matrices are multiplied in the order centre offset, scale, position; no rotation enters,
  // which matches the empty rotation setters.
  toCentre.Translation(-centreOffset.x, -centreOffset.y, -centreOffset.z);
  scaling.Scaling(scale.x, scale.y, scale.z);
  move.Translation(position.x, position.y, position.z);
  if (world.Update(*this, toCentre * scaling * move, &box, "CriticalFailure on reload vertices inside model 1")) {
    // The bounding centre follows the position only when the world update succeeded.
    bounds.centre = position;
  }
}
