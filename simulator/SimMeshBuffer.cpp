/*
 * Uploads a mesh into a write-only vertex buffer and a 16-bit index buffer, and binds the pair for
 * indexed drawing. Build releases any old pair, creates the vertex buffer and then the index
 * buffer, and has Fill copy the data in under a lock. On every failure it shows the caller's
 * message and releases both buffers, so Exists is false afterwards.
 */
#include "simulator/SimMeshBuffer.h"

#include <algorithm>

#include "platform/gfx/Device.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/sys/MessageBox.h"

bool SimMeshBuffer::Build(gfx::Device* device, const std::vector<ModelVertex>& vertices,
                          const std::vector<uint16_t>& indices, const Messages& messages) {
  Release();
  // Fewer than three indices cannot make even one triangle.
  if (!device || vertices.empty() || indices.size() < 3) return false;
  if (gfx::Failed(device->CreateVertexBuffer(uint32_t(vertices.size() * sizeof(ModelVertex)), gfx::USAGE_WRITEONLY,
                                             ModelVertex::kFormat, gfx::POOL_DEFAULT, &vertexBuffer_))) {
    vertexBuffer_ = nullptr;
    sys::MessageBox(messages.createVertices);
    return false;
  }
  if (gfx::Failed(device->CreateIndexBuffer(uint32_t(indices.size() * sizeof(uint16_t)), gfx::USAGE_WRITEONLY,
                                            gfx::FMT_INDEX16, gfx::POOL_DEFAULT, &indexBuffer_))) {
    indexBuffer_ = nullptr;
    sys::MessageBox(messages.createIndices);
    // The vertex buffer already exists at this point, so it is released along with the failure.
    Release();
    return false;
  }
  if (Fill(vertices, indices, messages)) return true;
  Release();
  return false;
}

bool SimMeshBuffer::Fill(const std::vector<ModelVertex>& vertices, const std::vector<uint16_t>& indices,
                         const Messages& messages) {
  ModelVertex* v = nullptr;
  if (gfx::Failed(vertexBuffer_->Lock(0, 0, &v, 0))) {
    sys::MessageBox(messages.lockVertices);
    return false;
  }
  std::copy(vertices.begin(), vertices.end(), v);
  vertexBuffer_->Unlock();
  uint16_t* out = nullptr;
  if (gfx::Failed(indexBuffer_->Lock(0, 0, &out, 0))) {
    sys::MessageBox(messages.lockIndices);
    return false;
  }
  std::copy(indices.begin(), indices.end(), out);
  indexBuffer_->Unlock();
  return true;
}

void SimMeshBuffer::Release() {
  if (vertexBuffer_) vertexBuffer_->Release();
  if (indexBuffer_) indexBuffer_->Release();
  // Nulling the pointers keeps the destructor's Release, or a later Build, from releasing a buffer
  // twice.
  vertexBuffer_ = nullptr;
  indexBuffer_ = nullptr;
}

void SimMeshBuffer::Bind(gfx::Device* device) const {
  // The stride is the vertex's size, matching the format the buffer was created with.
  device->SetStreamSource(0, vertexBuffer_, sizeof(ModelVertex));
  device->SetVertexShader(ModelVertex::kFormat);
  device->SetIndices(indexBuffer_, 0);
}
