/*
 * Loads a model's meshes into one shared pair of vertex and index buffers and draws them whole or
 * mesh by mesh. Load appends every mesh's vertices and face indices in mesh order, recording each
 * mesh's counts and texture id; DrawMeshes walks those counts to find each mesh's offsets.
 */
#include "simulator/MeshBuffers.h"

#include <vector>

#include "geometry/ModelVertex.h"
#include "geometry/Services.h"
#include "geometry/TextureSource.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"

void MeshBuffers::Release() {
  buffers_.Release();
  meshCount_ = totalVertices_ = totalFaces_ = 0;
}

bool MeshBuffers::Load(const char* path, const char* vertexLockMessage, const char* indexLockMessage) {
  // Releasing first means a failed load leaves nothing drawable.
  Release();
  Model model;
  model.LoadGeometry(path);
  std::vector<ModelVertex> vertices;
  std::vector<uint16_t> indices;
  TextureSource* textures = TextureSource::Get();
  // lastMesh is inclusive: meshes 0 through lastMesh are loaded.
  for (int m = 0; m <= model.lastMesh; ++m) {
    vertexCount_[m] = model.nverts[m];
    faceCount_[m] = model.nfaces[m];
    texture_[m] = model.texName[m] && textures ? textures->AddTexture(model.texName[m]->c_str()) : -1;
    // UVs are used only when there is one per vertex; otherwise every vertex gets (0, 0).
    const bool mapped = model.uv[m].size() == model.verts[m].size();
    for (size_t i = 0; i < model.verts[m].size(); ++i) {
      const Vector3& p = model.verts[m][i];
      const Vector3 uv = mapped ? model.uv[m][i] : Vector3();
      vertices.push_back(ModelVertex{p.x, p.y, p.z, 0, 0, 0, 0xFFFFFFFF, 0, uv.x, uv.y, 0, 0});
    }
    for (const Vector3& face : model.faces[m]) {
      // Indices are kept as each mesh numbers them, not shifted by earlier meshes' vertices.
      for (float index : {face.x, face.y, face.z}) indices.push_back(static_cast<uint16_t>(static_cast<int>(index)));
    }
  }
  if (!buffers_.Build(Services::Get().GetDevice(), vertices, indices,
                      {"Failed Vertex Buffer", "Failed Index Buffer", vertexLockMessage, indexLockMessage})) {
    return false;
  }
  // Counts are set only after Build succeeds, so after a failed build they stay zero.
  meshCount_ = model.lastMesh + 1;
  totalVertices_ = static_cast<int>(vertices.size());
  totalFaces_ = static_cast<int>(indices.size() / 3);
  return true;
}

void MeshBuffers::DrawAll(gfx::Device* device) const {
  if (Ready()) device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, totalVertices_, 0, totalFaces_);
}

int MeshBuffers::DrawMeshes(gfx::Device* device) const {
  if (!Ready()) return 0;
  TextureSource* textures = TextureSource::Get();
  // Example: meshes of 4 and 6 vertices with 2 and 3 faces; the second draws from vertex 4 and
  // index 6.
  for (int m = 0, firstVertex = 0, firstFace = 0; m < meshCount_;
       firstVertex += vertexCount_[m], firstFace += faceCount_[m], ++m) {
    device->SetTexture(0, textures && texture_[m] >= 0 ? textures->GetTexture(texture_[m]) : nullptr);
    device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, firstVertex, vertexCount_[m], 3 * firstFace, faceCount_[m]);
  }
  return totalFaces_;
}
