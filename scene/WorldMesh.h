#pragma once
#include <vector>

#include "geometry/Vector3.h"

class AABB;
class Matrix;
class Model;

// The world-space copy of a model part that the scene objects drawing a Model pick and light
// with: one position and one flat normal per vertex in the model's global vertex order, and
// per face its three global vertex indices as floats. Entities and model objects keep one.
class WorldMesh {
 public:
  // Sizes the arrays from the model's totals and copies the faces of meshes 0 .. lastMesh.
  void Build(const Model& model);
  void Clear();
  bool Empty() const { return vertices.empty(); }

  // World positions = the model part's vertices transformed by m, then flat normals, then
  // the positions and normals written into the model's vertex buffer when it has one, and
  // the box rebuilt from the world positions. A failed lock shows `lockFailure` and returns
  // false; the box is then left as it was.
  bool Update(Model& model, const Matrix& m, AABB* box, const char* lockFailure);

  // Each face's normal (the L1-normalised cross product, (0, 0, 0) for a face of zero area)
  // written to its three vertices in face order: a shared vertex keeps the last face's.
  void ComputeFlatNormals();

  void ResetTriangleCursor() { triangleCursor = 0; }
  // The corners of the next face, or false (and the cursor back at 0) after the last.
  bool NextTriangle(Vector3* a, Vector3* b, Vector3* c);
  // The first face in face order that the ray hits (one-sided), not the nearest.
  bool IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit);
  int GetFaceCount() const { return static_cast<int>(faceIndices.size()); }

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector3> faceIndices;
  int triangleCursor = 0;

 private:
  bool WriteToBuffer(Model& model) const;
};
