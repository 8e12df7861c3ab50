#pragma once
#include "geometry/Model.h"

namespace gfx {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace gfx

// A .j model held in device buffers the way the simulator draws its robot parts and route
// markers: positions, no normals, white diffuse, the model's first texture pair, and one
// texture id per mesh (-1 for a mesh that names none). Nothing is drawn unless both buffers
// were filled.
class MeshBuffers {
 public:
  MeshBuffers() = default;
  ~MeshBuffers();
  MeshBuffers(const MeshBuffers&) = delete;
  MeshBuffers& operator=(const MeshBuffers&) = delete;

  // Releases what was held, then loads the model and fills the buffers on the installed
  // device. The loader reports a missing or damaged file; a buffer that cannot be made
  // shows "Failed Vertex Buffer" or "Failed Index Buffer", one that cannot be locked the
  // given message. True when the model can be drawn.
  bool Load(const char* path, const char* vertexLockMessage, const char* indexLockMessage);
  void Release();
  bool Ready() const { return ready_; }

  // Every triangle in one draw; the caller sets the texture.
  void DrawAll(gfx::Device* device) const;
  // Mesh by mesh, each with its own texture. Returns the triangles drawn.
  int DrawMeshes(gfx::Device* device) const;
  // Binds the buffers to stream 0 and the indices.
  void Bind(gfx::Device* device) const;

  int MeshCount() const { return meshCount_; }
  int Texture(int mesh) const { return texture_[mesh]; }
  int TriangleCount() const { return totalFaces_; }

 private:
  bool Fill(const Model& model, const char* vertexLockMessage, const char* indexLockMessage);

  gfx::VertexBuffer* vb_ = nullptr;
  gfx::IndexBuffer* ib_ = nullptr;
  bool ready_ = false;
  int meshCount_ = 0;
  int totalVertices_ = 0;
  int totalFaces_ = 0;
  int vertexCount_[Model::kMaxMeshes] = {};
  int faceCount_[Model::kMaxMeshes] = {};
  int texture_[Model::kMaxMeshes] = {};
};
