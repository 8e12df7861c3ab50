#include "simulator/SimObject.h"

#include <algorithm>
#include <iterator>
#include <cmath>

#include "geometry/Model.h"
#include "geometry/ModelVertex.h"
#include "geometry/RecordReader.h"
#include "geometry/Services.h"
#include "platform/gfx/Device.h"
#include "platform/sys/MessageBox.h"
#include "platform/sys/Rand.h"
#include "simulator/SimInterface.h"
#include "simulator/SimMatrix.h"
#include "simulator/SimTextureManager.h"

namespace {

constexpr size_t kPoseTailBytes = 3 * sizeof(float) + 6;
constexpr size_t kMeshHeadInts = 6;
constexpr size_t kVertexRecordBytes = 6 * sizeof(float);
constexpr size_t kFaceRecordBytes = 3 * sizeof(float);
constexpr size_t kFrameVertexBytes = 3 * sizeof(float);
constexpr size_t kFrameMatrixBytes = 12 * sizeof(float);
constexpr uint32_t kHullAlpha = 0x7F000000;

Vector3 Of(const float v[3]) { return Vector3(v[0], v[1], v[2]); }

void ReadFloats(RecordReader& reader, float* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = reader.F32();
}

// Each channel from the 15-bit generator scaled to 0..255; half transparent.
uint32_t RandomHullColour() {
  uint32_t colour = kHullAlpha;
  for (int shift : {16, 8, 0}) colour |= std::min<uint32_t>(255, uint32_t(sys::rand() * 256 / 32767)) << shift;
  return colour;
}

// A count whose records of recordBytes each fit in what is left of the reader.
bool Fits(const RecordReader& reader, int64_t count, uint64_t recordBytes) {
  return count >= 0 && uint64_t(count) * recordBytes <= reader.Remaining();
}

}  // namespace

SimObject::SimObject() = default;

SimObject::~SimObject() = default;

void SimObject::Clear() {
  buffers.Release();
  kind = kRecordMesh;
  name[0] = '\0';
  bounds = Sphere();
  box = AABB();
  std::fill(std::begin(physics), std::end(physics), 0.0);
  for (int i = 0; i < 3; ++i) {
    position[i] = rotation[i] = modelRotation[i] = modelPosition[i] = 0;
    scale[i] = modelScale[i] = 1;
  }
  hullPoints.clear();
  worldPoints.clear();
  hullIndices.clear();
  hullVertices.clear();
  meshes.clear();
  positions.clear();
  uvs.clear();
  normals.clear();
  colours.clear();
  indices.clear();
}

// ---------------------------------------------------------------------------------------
// Records

bool SimObject::LoadFromRecord(RecordReader& reader) {
  kind = kRecordMesh;
  ReadPose(reader);
  if (ReadHull(reader) && ReadMesh(reader) && reader.Ok()) return true;
  Clear();
  return false;
}

bool SimObject::LoadModelObject(RecordReader& reader) {
  kind = kModelFile;
  ReadPose(reader);
  LoadJModel(reader);
  if (reader.Ok()) return true;
  Clear();
  return false;
}

void SimObject::ReadPose(RecordReader& reader) {
  reader.CString(name, sizeof name);
  ReadFloats(reader, rotation, 3);
  ReadFloats(reader, position, 3);
  ReadFloats(reader, scale, 3);
  reader.Skip(kPoseTailBytes);
}

bool SimObject::ReadHull(RecordReader& reader) {
  const int32_t pointCount = reader.I32();
  const int32_t indexCount = reader.I32();
  float pose[9];
  ReadFloats(reader, pose, 9);
  for (double& value : physics) value = reader.F32();
  if (!reader.Ok() || pointCount > kMaxVertices || !Fits(reader, pointCount, 3 * sizeof(float)) ||
      !Fits(reader, indexCount, sizeof(uint16_t)) ||
      uint64_t(pointCount) * 3 * sizeof(float) + uint64_t(indexCount) * sizeof(uint16_t) > reader.Remaining()) {
    reader.Fail();
    return false;
  }
  hullPoints.assign(size_t(pointCount), Vector3());
  bounds.Reset();
  for (Vector3& point : hullPoints) {
    point = reader.Vec3();
    bounds.AddPoint(point.x, point.y, point.z);
  }
  bounds.Compute();
  std::fill(std::begin(rotation), std::end(rotation), 0.0f);
  std::fill(std::begin(position), std::end(position), 0.0f);
  const Matrix bake = SimMatrix::Scaling(Of(pose)) * SimMatrix::RotationX(pose[6]) * SimMatrix::RotationY(pose[7]) *
                      SimMatrix::RotationZ(pose[8]) * SimMatrix::Translation(Of(pose + 3));
  bounds.centre = GetPosition();
  hullIndices.assign(size_t(indexCount), 0);
  for (uint16_t& index : hullIndices) {
    index = reader.U16();
    if (index >= pointCount) reader.Fail();
  }
  if (!reader.Ok()) return false;
  worldPoints.assign(hullPoints.size(), Vector3());
  hullVertices.assign(hullPoints.size(), HullVertex{});
  for (size_t i = 0; i < hullPoints.size(); ++i) {
    hullPoints[i] = hullPoints[i].Transform(bake);
    hullVertices[i].colour = RandomHullColour();
  }
  UpdateWorld();
  return true;
}

bool SimObject::ReadMesh(RecordReader& reader) {
  int32_t head[kMeshHeadInts];
  for (int32_t& value : head) value = reader.I32();
  const int32_t totalVertices = head[0], totalFaces = head[1], lastMesh = head[3];
  // Every count is bounded by the record before it is scaled: the faces' own bytes must fit
  // in it, so three indices per face cannot overflow.
  if (!reader.Ok() || lastMesh < -1 || lastMesh >= kMaxMeshes || totalVertices > kMaxVertices ||
      !Fits(reader, totalVertices, sizeof(uint32_t)) || !Fits(reader, totalFaces, kFaceRecordBytes)) {
    reader.Fail();
    return false;
  }
  colours.assign(size_t(totalVertices), 0);
  for (uint32_t& colour : colours) colour = reader.U32();
  meshes.assign(size_t(lastMesh + 1), Mesh());
  int first = 0;
  for (Mesh& mesh : meshes) {
    if (!ReadMeshBlock(reader, first, &mesh)) {
      reader.Fail();
      return false;
    }
    first += mesh.vertexCount;
  }
  if (int(positions.size()) != totalVertices || int(indices.size()) != 3 * totalFaces) {
    reader.Fail();
    return false;
  }
  ComputeNormals();
  CreateBuffers();
  return true;
}

// One mesh of a record: head, texture name, vertices, faces, then its frames stepped over
// (the simulator draws the base pose). Its vertices start at `first`.
bool SimObject::ReadMeshBlock(RecordReader& reader, int first, Mesh* mesh) {
  const int32_t type = reader.I32();
  mesh->vertexCount = reader.I32();
  mesh->faceCount = reader.I32();
  const int32_t frames = reader.I32();
  mesh->texture = reader.I32();
  if (reader.I32() != 0) {
    char text[kTextureNameSize];
    reader.CString(text, sizeof text);
    mesh->textureName = text;
  }
  if (!reader.Ok() || first + int64_t(mesh->vertexCount) > kMaxVertices || frames < 0 ||
      !Fits(reader, mesh->vertexCount, kVertexRecordBytes)) {
    return false;
  }
  for (int i = 0; i < mesh->vertexCount; ++i) {
    positions.push_back(reader.Vec3());
    uvs.push_back(reader.Vec3());
  }
  if (!ReadFaces(reader, first, mesh->faceCount)) return false;
  if (type == 1) reader.Skip(size_t(kFrameVertexBytes * uint64_t(mesh->vertexCount) * uint64_t(frames)));
  if (type == 2) reader.Skip(size_t(kFrameMatrixBytes * uint64_t(frames)));
  return reader.Ok();
}

// Face indices are floats counted from the object's first vertex; each must name a vertex
// of its own mesh.
bool SimObject::ReadFaces(RecordReader& reader, int first, int count) {
  if (!Fits(reader, count, kFaceRecordBytes)) return false;
  const int end = int(positions.size());
  for (int i = 0; i < 3 * count; ++i) {
    const float value = reader.F32();
    if (!(value >= float(first) && value < float(end))) return false;
    indices.push_back(static_cast<uint16_t>(value));
  }
  return true;
}

// Each face's normal (L1-normalised; zero for a face with coinciding or collinear corners)
// goes to its three vertices, so a later face wins.
void SimObject::ComputeNormals() {
  normals.assign(positions.size(), Vector3());
  for (size_t f = 0; f + 2 < indices.size(); f += 3) {
    const Vector3& a = positions[indices[f]];
    const Vector3& b = positions[indices[f + 1]];
    const Vector3& c = positions[indices[f + 2]];
    Vector3 n;
    if (!a.IsEqual(b) && !b.IsEqual(c) && !a.IsEqual(c)) {
      n = (b - a).Cross(c - a);
      n.Normalize();
    }
    for (size_t k = 0; k < 3; ++k) normals[indices[f + k]] = n;
  }
}

void SimObject::LoadJModel(RecordReader& reader, bool load) {
  char path[kNameSize];
  reader.CString(path, sizeof path);
  if (!reader.Ok() || !load) return;
  Model model;
  model.LoadGeometry(path);
  TakeModel(model);
  ComputeModelBox();
}

// The model's meshes, moved so that their bounding sphere is centred on the origin, drawn
// white with the textures their names give.
void SimObject::TakeModel(const Model& model) {
  if (model.totalVerts <= 0 || model.totalVerts > kMaxVertices) return;
  bounds.Reset();
  for (int m = 0; m <= model.lastMesh; ++m) {
    for (const Vector3& v : model.verts[m]) bounds.AddPoint(v.x, v.y, v.z);
  }
  const Vector3 centre = bounds.Compute();
  for (int m = 0; m <= model.lastMesh; ++m) {
    Mesh mesh;
    mesh.vertexCount = model.nverts[m];
    mesh.faceCount = model.nfaces[m];
    mesh.textureName = model.texName[m].value_or("");
    if (theSimTextureManager && !mesh.textureName.empty()) {
      mesh.texture = theSimTextureManager->AddTexture(mesh.textureName.c_str());
    }
    for (int i = 0; i < mesh.vertexCount; ++i) {
      positions.push_back(model.verts[m][size_t(i)] - centre);
      uvs.push_back(model.uv[m].empty() ? Vector3() : model.uv[m][size_t(i)]);
    }
    for (const Vector3& face : model.faces[m]) {
      for (float index : {face.x, face.y, face.z}) indices.push_back(static_cast<uint16_t>(index));
    }
    meshes.push_back(std::move(mesh));
  }
  normals.assign(positions.size(), Vector3());
  colours.assign(positions.size(), 0xFFFFFFFF);
  CreateBuffers();
}

// A model-file object has no hull: its box is its mesh where it is drawn (its position
// alone without a mesh), so it lands in the leaves it stands in.
void SimObject::ComputeModelBox() {
  const Matrix world = WorldMatrix();
  box.Reset();
  for (const Vector3& p : positions) {
    const Vector3 w = p.Transform(world);
    box.AddPoint(w.x, w.y, w.z);
  }
  if (positions.empty()) box.AddPoint(position[0], position[1], position[2]);
  box.Compute();
}

void SimObject::TranslateTextureIds(const SimTextureManager& textures) {
  if (kind != kRecordMesh) return;
  for (Mesh& mesh : meshes) mesh.texture = textures.MapTextureId(mesh.texture);
}

// ---------------------------------------------------------------------------------------
// Buffers

void SimObject::CreateBuffers() {
  std::vector<ModelVertex> vertices(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    const Vector3& p = positions[i];
    const Vector3& n = normals[i];
    vertices[i] = ModelVertex{p.x, p.y, p.z, n.x, n.y, n.z, colours[i], 0, uvs[i].x, uvs[i].y, 0, 0};
  }
  buffers.Build(Services::Get().GetDevice(), vertices, indices,
                {"Failed Vertex Buffer", "Failed Index Buffer", "CriticalFailure on simobject load vb 1",
                 "CriticalFailure on load index buffer in simobject 2"});
}

// ---------------------------------------------------------------------------------------
// Pose and drawing

// Roll about the object's own length, then pitch and heading: the hull, the box and the
// drawn mesh all turn alike, whatever the heading.
Matrix SimObject::WorldMatrix() const {
  return SimMatrix::RotationZ(rotation[2]) * SimMatrix::RotationX(rotation[0]) *
         SimMatrix::RotationY(rotation[1]) * SimMatrix::Translation(Of(position));
}

void SimObject::UpdateWorld() {
  ColouredMesh::Transform(hullPoints, WorldMatrix(), worldPoints, hullVertices, box);
  bounds.centre = GetPosition();
}

void SimObject::Render() {
  if (!Services::Get().GetDevice()) return;
  if (buffers.Exists()) DrawMeshes();
  if (hullVisible) DrawHull();
}

// The mesh under its model offset (moved, then turned), then the object's roll, pitch and
// heading and its position; the object's scale is not drawn.
void SimObject::DrawMeshes() {
  gfx::Device* device = Services::Get().GetDevice();
  gfx::Matrix saved;
  device->GetTransform(gfx::TS_WORLD, &saved);
  const Matrix world = SimMatrix::Scaling(Of(modelScale)) * SimMatrix::Translation(Of(modelPosition)) *
                       SimMatrix::RotationX(modelRotation[0]) * SimMatrix::RotationY(modelRotation[1]) *
                       SimMatrix::RotationZ(modelRotation[2]) * WorldMatrix();
  const gfx::Matrix deviceWorld = world.ToDevice();
  device->SetTransform(gfx::TS_WORLD, &deviceWorld);
  buffers.Bind(device);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetRenderState(gfx::RS_AMBIENT, 0xFFFFFFFF);
  device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
  device->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
  device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
  device->SetTextureStageState(1, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
  int firstVertex = 0, firstFace = 0;
  for (const Mesh& mesh : meshes) {
    device->SetTexture(0, theSimTextureManager ? theSimTextureManager->GetTexture(mesh.texture) : nullptr);
    device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, uint32_t(firstVertex), uint32_t(mesh.vertexCount),
                                 uint32_t(3 * firstFace), uint32_t(mesh.faceCount));
    SimInterface::CountPrimitives(mesh.faceCount);
    firstVertex += mesh.vertexCount;
    firstFace += mesh.faceCount;
  }
  device->SetTexture(0, nullptr);
  device->SetTransform(gfx::TS_WORLD, &saved);
}

// The hull in world space: translucent coloured triangles, then a lit wire frame over them.
void SimObject::DrawHull() {
  UpdateWorld();
  gfx::Device* device = Services::Get().GetDevice();
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  device->SetRenderState(gfx::RS_DIFFUSEMATERIALSOURCE, gfx::MCS_COLOR1);
  ColouredMesh::DrawSolidAndWire(device, hullVertices, hullIndices);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
}
