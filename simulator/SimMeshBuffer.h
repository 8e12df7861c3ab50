#pragma once
#include <cstdint>
#include <vector>

#include "geometry/ModelVertex.h"

namespace gfx {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace gfx

// A mesh of 48-byte model vertices and 16-bit indices in one vertex and one index buffer,
// as the simulator's objects, route markers and attachments keep theirs. Each owner reports
// its failures in its own words.
class SimMeshBuffer {
 public:
  struct Messages {
    const char* createVertices;
    const char* createIndices;
    const char* lockVertices;
    const char* lockIndices;
  };

  SimMeshBuffer() = default;
  ~SimMeshBuffer() { Release(); }
  SimMeshBuffer(const SimMeshBuffer&) = delete;
  SimMeshBuffer& operator=(const SimMeshBuffer&) = delete;

  // Replaces the buffers with ones holding the mesh; on a failure (shown with its message)
  // there are none. Nothing without a device or without triangles.
  bool Build(gfx::Device* device, const std::vector<ModelVertex>& vertices, const std::vector<uint16_t>& indices,
             const Messages& messages);
  void Release();
  // Binds both buffers for drawing.
  void Bind(gfx::Device* device) const;

  bool Exists() const { return vertexBuffer_ != nullptr; }

 private:
  bool Fill(const std::vector<ModelVertex>& vertices, const std::vector<uint16_t>& indices, const Messages& messages);

  gfx::VertexBuffer* vertexBuffer_ = nullptr;
  gfx::IndexBuffer* indexBuffer_ = nullptr;
};
