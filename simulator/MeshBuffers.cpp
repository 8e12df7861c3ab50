#include "simulator/MeshBuffers.h"

#include "geometry/ModelVertex.h"
#include "geometry/Services.h"
#include "geometry/TextureSource.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/sys/MessageBox.h"

MeshBuffers::~MeshBuffers() { Release(); }

void MeshBuffers::Release() {
  if (vb_) vb_->Release();
  if (ib_) ib_->Release();
  vb_ = nullptr;
  ib_ = nullptr;
  ready_ = false;
  meshCount_ = totalVertices_ = totalFaces_ = 0;
}

bool MeshBuffers::Load(const char* path, const char* vertexLockMessage, const char* indexLockMessage) {
  Release();
  Model model;
  model.LoadGeometry(path);
  if (model.lastMesh < 0 || model.totalVerts == 0 || model.totalFaces == 0) return false;
  meshCount_ = model.lastMesh + 1;
  totalVertices_ = model.totalVerts;
  totalFaces_ = model.totalFaces;
  TextureSource* textures = TextureSource::Get();
  for (int m = 0; m < meshCount_; ++m) {
    vertexCount_[m] = model.nverts[m];
    faceCount_[m] = model.nfaces[m];
    texture_[m] = model.texName[m] && textures ? textures->AddTexture(model.texName[m]->c_str()) : -1;
  }
  gfx::Device* device = Services::Get().GetDevice();
  if (!device) return false;
  if (gfx::Failed(device->CreateVertexBuffer(totalVertices_ * sizeof(ModelVertex), gfx::USAGE_WRITEONLY,
                                             ModelVertex::kFormat, gfx::POOL_DEFAULT, &vb_))) {
    vb_ = nullptr;
    sys::MessageBox("Failed Vertex Buffer");
    return false;
  }
  if (gfx::Failed(device->CreateIndexBuffer(totalFaces_ * 6, gfx::USAGE_WRITEONLY, gfx::FMT_INDEX16,
                                            gfx::POOL_DEFAULT, &ib_))) {
    ib_ = nullptr;
    sys::MessageBox("Failed Index Buffer");
    return false;
  }
  ready_ = Fill(model, vertexLockMessage, indexLockMessage);
  return ready_;
}

bool MeshBuffers::Fill(const Model& model, const char* vertexLockMessage, const char* indexLockMessage) {
  ModelVertex* vertex = nullptr;
  if (gfx::Failed(vb_->Lock(0, totalVertices_ * sizeof(ModelVertex), &vertex, 0))) {
    sys::MessageBox(vertexLockMessage);
    return false;
  }
  for (int m = 0; m < meshCount_; ++m) {
    const bool mapped = model.uv[m].size() == model.verts[m].size();
    for (size_t i = 0; i < model.verts[m].size(); ++i, ++vertex) {
      const Vector3& p = model.verts[m][i];
      const float u = mapped ? model.uv[m][i].x : 0, v = mapped ? model.uv[m][i].y : 0;
      *vertex = ModelVertex{p.x, p.y, p.z, 0, 0, 0, 0xFFFFFFFF, 0, u, v, 0, 0};
    }
  }
  vb_->Unlock();
  uint16_t* index = nullptr;
  if (gfx::Failed(ib_->Lock(0, totalFaces_ * 6, &index, 0))) {
    sys::MessageBox(indexLockMessage);
    return false;
  }
  for (int m = 0; m < meshCount_; ++m) {
    for (const Vector3& face : model.faces[m]) {
      *index++ = static_cast<uint16_t>(static_cast<int>(face.x));
      *index++ = static_cast<uint16_t>(static_cast<int>(face.y));
      *index++ = static_cast<uint16_t>(static_cast<int>(face.z));
    }
  }
  ib_->Unlock();
  return true;
}

void MeshBuffers::Bind(gfx::Device* device) const {
  device->SetStreamSource(0, vb_, sizeof(ModelVertex));
  device->SetVertexShader(ModelVertex::kFormat);
  device->SetIndices(ib_, 0);
}

void MeshBuffers::DrawAll(gfx::Device* device) const {
  if (!ready_) return;
  device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, totalVertices_, 0, totalFaces_);
}

int MeshBuffers::DrawMeshes(gfx::Device* device) const {
  if (!ready_) return 0;
  TextureSource* textures = TextureSource::Get();
  for (int m = 0, firstVertex = 0, firstFace = 0; m < meshCount_; firstVertex += vertexCount_[m], firstFace += faceCount_[m], ++m) {
    device->SetTexture(0, textures && texture_[m] >= 0 ? textures->GetTexture(texture_[m]) : nullptr);
    device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, firstVertex, vertexCount_[m], 3 * firstFace, faceCount_[m]);
  }
  return totalFaces_;
}
