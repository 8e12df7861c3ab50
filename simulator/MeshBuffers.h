#pragma once
#include "geometry/Model.h"
#include "simulator/SimMeshBuffer.h"

namespace gfx {
class Device;
}

// A .j model in device buffers the way the robot's parts are drawn: positions, no normals,
// white diffuse, the model's first texture pair, and one texture id per mesh (-1 for a mesh
// that names none). Nothing is drawn unless the buffers were made and filled.
class MeshBuffers {
 public:
  // Loads the model and fills the buffers on the installed device, replacing what was held.
  // The loader reports a missing or damaged file; a buffer that cannot be made shows "Failed
  // Vertex Buffer" or "Failed Index Buffer", one that cannot be locked the given message.
  // True when the model can be drawn.
  bool Load(const char* path, const char* vertexLockMessage, const char* indexLockMessage);
  void Release();
  bool Ready() const { return buffers_.Exists(); }

  // Binds the buffers to stream 0 and the indices.
  void Bind(gfx::Device* device) const { buffers_.Bind(device); }
  // Every triangle in one draw; the caller sets the texture.
  void DrawAll(gfx::Device* device) const;
  // Mesh by mesh, each with its own texture; returns the triangles drawn.
  int DrawMeshes(gfx::Device* device) const;

  int MeshCount() const { return meshCount_; }
  int Texture(int mesh) const { return mesh < meshCount_ ? texture_[mesh] : -1; }
  int TriangleCount() const { return totalFaces_; }

 private:
  SimMeshBuffer buffers_;
  int meshCount_ = 0;
  int totalVertices_ = 0;
  int totalFaces_ = 0;
  int vertexCount_[Model::kMaxMeshes] = {};
  int faceCount_[Model::kMaxMeshes] = {};
  int texture_[Model::kMaxMeshes] = {};
};
