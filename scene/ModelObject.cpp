/*
 * Keeps a loaded .j model as a scene object: the mesh data of its model part, a world-space copy
 * built from it, one colour per vertex and a physics proxy that follows every pose change. Rebuild
 * derives everything else from the mesh data (the centre offset, the world copy, then the device
 * buffers) and runs after a record-1 Load and after SwapIn. SwapOut drops what Rebuild made but
 * keeps the mesh data and colours. Save and Load share one layout, and Load checks every count
 * against the bytes left before it allocates.
 */
#include "scene/ModelObject.h"

#include <algorithm>

#include "geometry/Services.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/sys/MessageBox.h"
#include "scene/ModelBuffers.h"
#include "scene/PanelRows.h"
#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"

namespace {

constexpr uint16_t kRecordType = 1;

// Bytes of a mesh block after its six int32 and its texture name.
uint64_t MeshDataBytes(int type, uint64_t n, uint64_t f, uint64_t k) {
  // Each vertex holds a position and a texture coordinate (24 bytes) and each face three indices
  // (12). A vertex frame repeats every position, and a matrix frame holds twelve floats. Example:
  // 4 vertices, 2 faces and no frames give 120 bytes.
  uint64_t bytes = 24 * n + 12 * f;
  if (type == Model::kVertexFrames) bytes += 12 * n * k;
  if (type == Model::kMatrixFrames) bytes += 48 * k;
  return bytes;
}

Matrix43 IdentityMatrix43() {
  Matrix43 identity;
  for (int r = 0; r < 3; ++r) {
    // Ones on the diagonal and a zero fourth column.
    for (int c = 0; c < 4; ++c) identity.m[r][c] = r == c ? 1.0 : 0.0;
  }
  return identity;
}

}  // namespace

ModelObject::ModelObject() : physics(this) {
  CopyName(typeName, "ModelObject");
  bspObject = true;
  sceneObject = true;
  undoable = true;
}

ModelObject::~ModelObject() = default;

bool ModelObject::IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) {
  return world.IntersectRay(origin, dir, hit);
}

void ModelObject::ClearGeometry() {
  world.Clear();
  colours.clear();
  box.Reset();
  box.Compute();
}

// ---- loading from a .j file and the world transform

void ModelObject::LoadModel(const char* path) {
  gfx::Device* device = Services::Get().GetDevice();
  Model::Load(device, path);
  if (!HasGeometry(device)) {
    ClearGeometry();
    return;
  }
  // centreOffset comes from the bounds of the world vertices as the first UpdateTransform leaves
  // them; the second call applies the transform again with that offset.
  world.Build(*this);
  colours = LoadedColours();
  UpdateTransform();
  bounds.Reset();
  for (const Vector3& v : world.vertices) bounds.AddPoint(v.x, v.y, v.z);
  centreOffset = bounds.Compute();
  bounds.centre = Vector3(0, 0, 0);
  UpdateTransform();
}

Matrix ModelObject::WorldMatrix() const {
  Matrix toCentre;
  // The model is first shifted so that its bounds centre lies at its origin, then posed.
  toCentre.Translation(-centreOffset.x, -centreOffset.y, -centreOffset.z);
  return toCentre * PoseMatrix();
}

void ModelObject::UpdateTransform() {
  if (world.Empty()) return;
  if (world.Update(*this, WorldMatrix(), &box, "CriticalFailure on reload vertices inside model 1")) {
    // The bounds centre follows the position only when the update succeeds.
    bounds.centre = position;
  }
}

void ModelObject::SetPosition(Vector3 v, bool relative) {
  BaseObject::SetPosition(v, relative);
  // The base pose is set first, then the physics proxy, then the drawn world copy from the new
  // pose.
  physics.SetPosition(v, relative);
  physics.UpdateTransform();
  UpdateTransform();
}

void ModelObject::SetRotation(float x, float y, float z) {
  BaseObject::SetRotation(x, y, z);
  physics.SetRotation(x, y, z);
  physics.UpdateTransform();
  UpdateTransform();
}

void ModelObject::SetGroupRotation(float x, float y, float z) {
  BaseObject::SetGroupRotation(x, y, z);
  UpdateTransform();
}

void ModelObject::SetScale(Vector3 v, bool relative) {
  BaseObject::SetScale(v, relative);
  physics.SetScale(v, relative);
  physics.UpdateTransform();
  UpdateTransform();
}

// ---- vertex colours

bool ModelObject::NextVertex(Vector3** position, uint32_t** colour, Vector3** normal) {
  // The walk ends at the shorter of the world vertices and the colours and resets the cursor, so
  // the next call starts again from the first vertex.
  if (vertexCursor >= static_cast<int>(world.vertices.size()) || vertexCursor >= static_cast<int>(colours.size())) {
    vertexCursor = 0;
    return false;
  }
  *position = &world.vertices[static_cast<size_t>(vertexCursor)];
  *colour = &colours[static_cast<size_t>(vertexCursor)];
  *normal = &world.normals[static_cast<size_t>(vertexCursor)];
  ++vertexCursor;
  return true;
}

void ModelObject::UploadColours() {
  // Set even without buffers, so that later saves and rebuilds use the edited colours instead of
  // the loaded ones.
  hasVertexColours = true;
  if (!ModelBuffers::HasBuffers(*this)) return;
  if (!ModelBuffers::WriteColours(*this, colours)) sys::MessageBox("CriticalFailure on reload colors inside model 1");
}

// ---- record 1

void ModelObject::Save(RecordWriter& out) {
  const size_t start = out.BeginRecord(kRecordType);
  // The file has no group turn: a pending one is saved folded into the pose, as it is drawn.
  Vector3 savedPosition, savedRotation;
  BakedPose(&savedPosition, &savedRotation);
  SaveBody(out, savedRotation, savedPosition);
  physics.Save(out);
  out.I32(totalVerts);
  out.I32(totalFaces);
  out.I32(vertexBase);
  out.I32(lastMesh);
  out.I32(frameCounter);
  out.I32(hasVertexColours ? 1 : 0);
  for (int k = 0; k < totalVerts; ++k) {
    // Exactly totalVerts colours are written, with missing ones as kDefaultColour, so Load can
    // read a fixed count.
    out.U32(static_cast<size_t>(k) < colours.size() ? colours[static_cast<size_t>(k)] : kDefaultColour);
  }
  for (int m = 0; m <= lastMesh; ++m) WriteMesh(out, m);
  out.EndRecord(start);
}

void ModelObject::WriteMesh(RecordWriter& out, int m) const {
  out.I32(meshType[m]);
  out.I32(nverts[m]);
  out.I32(nfaces[m]);
  out.I32(numFrames[m]);
  out.I32(texId[m]);
  out.I32(texName[m] ? 1 : 0);
  if (texName[m]) out.CString(texName[m]->c_str());
  for (size_t i = 0; i < verts[m].size(); ++i) {
    out.Vec3(verts[m][i]);
    out.Vec3(i < uv[m].size() ? uv[m][i] : Vector3(0, 0, 0));
  }
  for (const Vector3& face : faces[m]) out.Vec3(face);
  if (meshType[m] == kVertexFrames) {
    for (const std::vector<Vector3>& frame : frames[m]) {
      for (const Vector3& v : frame) out.Vec3(v);
    }
  }
  if (meshType[m] == kMatrixFrames) {
    for (int k = 0; k < numFrames[m]; ++k) {
      // Exactly numFrames matrices are written, with identity for any missing, so the record
      // matches the size Load checks with MeshDataBytes.
      const Matrix43& t = static_cast<size_t>(k) < tm[m].size() ? tm[m][static_cast<size_t>(k)] : IdentityMatrix43();
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) out.F32(static_cast<float>(t.m[r][c]));
      }
    }
  }
}

bool ModelObject::Load(RecordReader& in) {
  BaseObject::Load(in);
  if (!in.Ok() || !physics.Load(in)) return false;
  totalVerts = in.I32();
  totalFaces = in.I32();
  vertexBase = in.I32();
  lastMesh = in.I32();
  frameCounter = in.I32();
  hasVertexColours = in.I32() != 0;
  // A lastMesh of -1 means no meshes. The colours are read only when 4 bytes per vertex remain, so
  // a damaged count cannot size the vector beyond the data; for example, 1000 vertices need 4000
  // bytes left.
  const bool countsFit = lastMesh >= -1 && lastMesh < kMaxMeshes && totalVerts >= 0 && totalVerts <= kMaxVertices &&
                         totalFaces >= 0 && 4ull * static_cast<uint64_t>(totalVerts) <= in.Remaining();
  if (!in.Ok() || !countsFit) {
    // No mesh is taken as read.
    lastMesh = -1;
    return false;
  }
  colours.resize(static_cast<size_t>(totalVerts));
  for (uint32_t& colour : colours) colour = in.U32();
  int vertexTotal = 0, faceTotal = 0;
  for (int m = 0; m <= lastMesh; ++m) {
    if (!ReadMesh(in, m, &vertexTotal, &faceTotal)) {
      // Only the meshes read whole count.
      lastMesh = m - 1;
      return false;
    }
  }
  // The mesh sums must equal the totals exactly, so Rebuild never runs on data that disagrees with
  // them.
  if (vertexTotal != totalVerts || faceTotal != totalFaces) return false;
  Rebuild();
  return true;
}

bool ModelObject::ReadMesh(RecordReader& in, int m, int* vertexTotal, int* faceTotal) {
  const int type = in.I32(), n = in.I32(), f = in.I32(), k = in.I32(), id = in.I32(), named = in.I32();
  // n and f are bounded by what the totals still allow, so the sums over meshes never pass
  // totalVerts or totalFaces.
  if (!in.Ok() || n < 0 || f < 0 || k < 0 || k > kMaxFrames || (named != 0 && named != 1) ||
      n > totalVerts - *vertexTotal || f > totalFaces - *faceTotal) {
    return false;
  }
  char name[kTexNameSize] = {};
  if (named) in.CStringFitting(name, sizeof name);
  // The size check comes before any resize, so the vectors are never sized beyond the bytes
  // present.
  if (!in.Ok() || MeshDataBytes(type, n, f, k) > in.Remaining()) return false;
  meshType[m] = type;
  nverts[m] = n;
  nfaces[m] = f;
  numFrames[m] = k;
  texId[m] = id;
  texName[m] = named ? std::optional<std::string>(name) : std::nullopt;
  verts[m].resize(static_cast<size_t>(n));
  uv[m].resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    verts[m][static_cast<size_t>(i)] = in.Vec3();
    uv[m][static_cast<size_t>(i)] = in.Vec3();
  }
  // This mesh owns global indices first to end - 1: after 8 earlier vertices, a mesh of 4 accepts
  // 8 to 11.
  const float first = static_cast<float>(*vertexTotal), end = static_cast<float>(*vertexTotal + n);
  faces[m].resize(static_cast<size_t>(f));
  for (Vector3& face : faces[m]) {
    face = in.Vec3();
    for (float index : {face.x, face.y, face.z}) {
      // A bad index fails the reader, and the mesh is reported failed at the end.
      if (!(index >= first && index < end)) in.Fail();
    }
  }
  if (type == kVertexFrames) {
    frames[m].assign(static_cast<size_t>(k), std::vector<Vector3>(static_cast<size_t>(n)));
    for (std::vector<Vector3>& frame : frames[m]) {
      for (Vector3& v : frame) v = in.Vec3();
    }
  }
  if (type == kMatrixFrames) {
    tm[m].resize(static_cast<size_t>(k));
    for (Matrix43& t : tm[m]) {
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) t.m[r][c] = in.F32();
      }
    }
  }
  *vertexTotal += n;
  *faceTotal += f;
  return in.Ok();
}

// ---- copies, swapping in and out

void ModelObject::Clone(BaseObject** out, bool keepGroupEntry) {
  ModelObject* clone = new ModelObject();
  *out = clone;
  // out already points at the clone, so BaseObject::Clone receives the new object through it.
  BaseObject::Clone(out, keepGroupEntry);
  physics.CopyTo(&clone->physics);
  CopyModelPartTo(clone);
  clone->colours = colours;
  clone->hasVertexColours = hasVertexColours;
}

void ModelObject::CopyModelPartTo(ModelObject* target) const {
  target->totalVerts = totalVerts;
  target->totalFaces = totalFaces;
  target->vertexBase = vertexBase;
  target->lastMesh = lastMesh;
  target->frameCounter = frameCounter;
  // Only meshes up to lastMesh are copied; slots beyond it in the target are left as they were.
  for (int m = 0; m <= lastMesh; ++m) {
    target->meshType[m] = meshType[m];
    target->nverts[m] = nverts[m];
    target->nfaces[m] = nfaces[m];
    target->numFrames[m] = numFrames[m];
    target->texId[m] = texId[m];
    target->texName[m] = texName[m];
    target->verts[m] = verts[m];
    // The coordinates go with the copy even when the texture has no id (no texture table, or
    // a full one), so that an undo or a paste never saves them as zeros.
    target->uv[m] = uv[m];
    target->faces[m] = faces[m];
    if (meshType[m] == kVertexFrames) target->frames[m] = frames[m];
    if (meshType[m] == kMatrixFrames) {
      // At most numFrames matrices are copied, so any beyond the count are left behind.
      const size_t count = std::min(tm[m].size(), static_cast<size_t>(numFrames[m]));
      target->tm[m].assign(tm[m].begin(), tm[m].begin() + static_cast<long>(count));
    }
  }
}

std::vector<uint32_t> ModelObject::DrawnColours() const {
  // The edited colours once hasVertexColours is set, otherwise those of the loaded model.
  return hasVertexColours ? colours : LoadedColours();
}

void ModelObject::SwapIn() {
  BaseObject::SwapIn();
  // Rebuild recreates the world copy and the buffers that SwapOut released.
  Rebuild();
}

void ModelObject::Rebuild() {
  // Drawn again only once the buffers are rebuilt whole.
  loaded = false;
  world.Clear();
  box.Reset();
  box.Compute();
  // With no vertices or faces, the object is left empty and undrawn.
  if (totalVerts <= 0 || totalFaces <= 0) return;
  for (int m = 0; m <= lastMesh; ++m) {
    // A matrix-animated mesh with no frame keeps one identity matrix to draw with.
    if (meshType[m] == kMatrixFrames && tm[m].empty()) tm[m].push_back(IdentityMatrix43());
  }
  world.Build(*this);
  // Colours that do not match the vertex count are replaced by the loaded ones.
  if (colours.size() != world.vertices.size()) colours = LoadedColours();
  size_t k = 0;
  for (int m = 0; m <= lastMesh; ++m) {
    // The world copy starts from the untransformed mesh vertices, mesh by mesh, and their bounds
    // give centreOffset.
    for (const Vector3& v : verts[m]) world.vertices[k++] = v;
  }
  bounds.Reset();
  for (const Vector3& v : world.vertices) bounds.AddPoint(v.x, v.y, v.z);
  centreOffset = bounds.Compute();
  bounds.centre = Vector3(0, 0, 0);
  // The world data and the box come from the model part alone: an object without buffers
  // is not drawn, but keeps its place in the scene.
  UpdateTransform();
  // Create shows its own message on failure.
  if (!ModelBuffers::Create(*this)) return;
  // Normals come first because FillVertices writes them.
  ComputeNormals();
  if (!ModelBuffers::FillVertices(*this, DrawnColours())) {
    sys::MessageBox("CriticalFailure 1");
    return;
  }
  if (!ModelBuffers::FillIndices(*this)) {
    sys::MessageBox("CriticalFailure 2");
    return;
  }
  UpdateTransform();
  // Reached only when every buffer is filled.
  loaded = true;
}

// The colours stay with the object: brought back by a redo, it is drawn as it was.
void ModelObject::SwapOut() {
  world.Clear();
  for (int m = 0; m <= lastMesh; ++m) normals[m].clear();
  ModelBuffers::Release(*this);
  loaded = false;
}

// ---- drawing

void ModelObject::Render(void** vertexCursor, int* triangleCount) {
  // While its row is checked, the proxy is drawn instead of the model.
  if (showPhysics) {
    physics.Render();
    return;
  }
  gfx::Device* device = Services::Get().GetDevice();
  if (!device) return;
  // Both sides, as in the scene, also where the compiled map's faces left back faces culled.
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  // A selected model blends texture and vertex colour by the vertex alpha; otherwise the two are
  // modulated at four times.
  ModelBuffers::SetColourStage(device, selected ? gfx::TOP_BLENDDIFFUSEALPHA : gfx::TOP_MODULATE4X);
  Model::Render(device);
  if (selected) ModelBuffers::SetColourStage(device, gfx::TOP_SELECTARG1);
  // Stage 0 is left modulating for whatever is drawn next.
  device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
}

// ---- the property panel

void ModelObject::ShowProperties(bool show) {
  BaseObject::ShowProperties(show);
  if (!show) return;
  nameControl = ShowNameRow(&nameIsGroupName);
  PanelRows::RollOut("Physics Loading");
  renderPhysicsRow = PanelRows::CheckBox(this, "Render Physics Model");
  resetPhysicsRow = PanelRows::Button(this, "Reset Physics Model");
  loadPhysicsRow = PanelRows::Button(this, "Load Physics Model");
  physics.ShowProperties(true);
}

void ModelObject::OnPropertyChanged(int zero, const char* text, int row) {
  // Changes are handled only after ShowProperties has set the name row.
  if (nameControl == -1) return;
  // The proxy sees every change first, whatever the row.
  physics.OnPropertyChanged(0, text, row);
  if (row == nameControl) {
    ApplyNameEdit(text, nameIsGroupName);
  } else if (row == renderPhysicsRow) {
    showPhysics = !showPhysics;
    // When turned off, the check box is cleared; the scene is then redrawn.
    if (!showPhysics) PanelRows::SetValue(renderPhysicsRow, 0.0f);
    Services::Get().RenderAll();
  } else if (row == loadPhysicsRow) {
    // A cancelled or failed load leaves the proxy whole, its own pose included.
    if (physics.LoadPhysicsModel()) PoseProxy();
  } else if (row == resetPhysicsRow) {
    ResetPhysicsModel();
  }
}

void ModelObject::PoseProxy() {
  physics.SetPosition(position, false);
  physics.SetRotation(rotation.x, rotation.y, rotation.z);
  physics.SetScale(scale, false);
  physics.UpdateTransform();
}

void ModelObject::ResetPhysicsModel() {
  if (totalVerts > PhysicsObject::kMaxVertices) {
    sys::MessageBox("Physics model too large: more than 65536 vertices");
    return;
  }
  std::vector<Vector3> vertices, faceList;
  for (int m = 0; m <= lastMesh; ++m) {
    // Vertices are shifted by -centreOffset, as WorldMatrix shifts the drawn model, so the proxy
    // lines up with the model once posed.
    for (const Vector3& v : verts[m]) vertices.push_back(v - centreOffset);
    // Face indices stay global, which matches the vertices gathered mesh by mesh.
    faceList.insert(faceList.end(), faces[m].begin(), faces[m].end());
  }
  physics.SetCollisionMesh(vertices.data(), static_cast<int>(vertices.size()), faceList.data(),
                           static_cast<int>(faceList.size()));
  PoseProxy();
}
