/*
 * Creates, fills and releases a model's device vertex and index buffers. Create sizes both from
 * the model's totals. FillVertices and FillIndices then write every mesh in order, so vertices and
 * indices share one global numbering. WritePositionsAndNormals and WriteColours later overwrite
 * fields of vertices already written. Each writer locks its whole buffer and unlocks it before
 * returning true.
 */
#include "scene/ModelBuffers.h"

#include <algorithm>

#include "geometry/Model.h"
#include "geometry/ModelVertex.h"
#include "geometry/Services.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/sys/MessageBox.h"

namespace {

// With 48-byte vertices, 100 vertices need 4800 bytes.
uint32_t VertexBytes(const Model& model) { return static_cast<uint32_t>(model.totalVerts) * sizeof(ModelVertex); }

// Locks the whole vertex buffer; null when it cannot.
ModelVertex* LockVertices(Model& model) {
  ModelVertex* vertices = nullptr;
  if (!model.vb || gfx::Failed(model.vb->Lock(0, VertexBytes(model), &vertices, 0))) return nullptr;
  return vertices;
}

template <class Buffer>
void ReleaseBuffer(Buffer** buffer) {
  // The pointer is cleared either way, so releasing twice does nothing.
  if (*buffer) (*buffer)->Release();
  *buffer = nullptr;
}

}  // namespace

bool ModelBuffers::HasBuffers(const Model& model) { return model.vb && model.ib; }

bool ModelBuffers::Create(Model& model) {
  // Buffers from an earlier Create are let go before the pointers are overwritten.
  Release(model);
  gfx::Device* device = Services::Get().GetDevice();
  const uint32_t vertexBytes = VertexBytes(model);
  // Three 16-bit indices per face: 10 faces need 60 bytes.
  const uint32_t indexBytes = static_cast<uint32_t>(model.totalFaces) * 6;
  // Both buffers are attempted even when the first fails, so each failure shows its own message.
  if (!device || gfx::Failed(device->CreateVertexBuffer(vertexBytes, gfx::USAGE_WRITEONLY | gfx::USAGE_DYNAMIC,
                                                        ModelVertex::kFormat, gfx::POOL_DEFAULT, &model.vb))) {
    model.vb = nullptr;
    sys::MessageBox("Failed Vertex Buffer");
  }
  if (!device || gfx::Failed(device->CreateIndexBuffer(indexBytes, gfx::USAGE_WRITEONLY, gfx::FMT_INDEX16,
                                                       gfx::POOL_DEFAULT, &model.ib))) {
    model.ib = nullptr;
    sys::MessageBox("Failed Index Buffer");
  }
  if (HasBuffers(model)) return true;
  // One buffer is never kept without the other.
  Release(model);
  return false;
}

void ModelBuffers::Release(Model& model) {
  ReleaseBuffer(&model.ib);
  ReleaseBuffer(&model.vb);
  ReleaseBuffer(&model.billboardVB);
}

bool ModelBuffers::FillVertices(Model& model, const std::vector<uint32_t>& colours) {
  ModelVertex* out = LockVertices(model);
  if (!out) return false;
  // k counts vertices across all meshes and is the index into colours.
  size_t k = 0;
  for (int m = 0; m <= model.lastMesh; ++m) {
    const bool textured = model.IsTextured(m);
    for (size_t i = 0; i < model.verts[m].size(); ++i, ++k, ++out) {
      const Vector3& p = model.verts[m][i];
      const Vector3 n = i < model.normals[m].size() ? model.normals[m][i] : Vector3(0, 0, 0);
      // Example: stored coordinates (1.25, 0.25) become (0.25, 0.75).
      const float u = textured ? model.uv[m][i].x - 1 : 0, v = textured ? 1 - model.uv[m][i].y : 0;
      const uint32_t diffuse = k < colours.size() ? colours[k] : model.LoadedDiffuse(m);
      *out = ModelVertex{p.x, p.y, p.z, n.x, n.y, n.z, diffuse, 0, u, v, u, v};
    }
  }
  model.vb->Unlock();
  return true;
}

bool ModelBuffers::FillIndices(Model& model) {
  uint16_t* out = nullptr;
  if (!model.ib || gfx::Failed(model.ib->Lock(0, static_cast<uint32_t>(model.totalFaces) * 6, &out, 0))) return false;
  for (int m = 0; m <= model.lastMesh; ++m) {
    // Each face stores its indices as floats in the global vertex numbering; each is converted to
    // int and then to 16 bits.
    for (const Vector3& face : model.faces[m]) {
      *out++ = static_cast<uint16_t>(static_cast<int>(face.x));
      *out++ = static_cast<uint16_t>(static_cast<int>(face.y));
      *out++ = static_cast<uint16_t>(static_cast<int>(face.z));
    }
  }
  model.ib->Unlock();
  return true;
}

bool ModelBuffers::WritePositionsAndNormals(Model& model, const std::vector<Vector3>& positions,
                                            const std::vector<Vector3>& normals) {
  ModelVertex* out = LockVertices(model);
  if (!out) return false;
  // Only as many vertices as both the buffer and positions hold are written. normals is read at
  // the same indices, so it must be at least as long as the part of positions that is used.
  const size_t count = std::min<size_t>(static_cast<size_t>(model.totalVerts), positions.size());
  for (size_t k = 0; k < count; ++k) {
    out[k].x = positions[k].x;
    out[k].y = positions[k].y;
    out[k].z = positions[k].z;
    out[k].nx = normals[k].x;
    out[k].ny = normals[k].y;
    out[k].nz = normals[k].z;
  }
  model.vb->Unlock();
  return true;
}

bool ModelBuffers::WriteColours(Model& model, const std::vector<uint32_t>& colours) {
  ModelVertex* out = LockVertices(model);
  if (!out) return false;
  const size_t count = std::min<size_t>(static_cast<size_t>(model.totalVerts), colours.size());
  for (size_t k = 0; k < count; ++k) out[k].diffuse = colours[k];
  model.vb->Unlock();
  return true;
}

void ModelBuffers::SetColourStage(gfx::Device* device, uint32_t op) {
  device->SetTextureStageState(0, gfx::TSS_COLOROP, op);
  device->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
  device->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
}
