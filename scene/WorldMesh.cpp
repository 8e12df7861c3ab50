/*
 * Holds a model part's geometry in world space as flat arrays: positions, one flat normal per
 * vertex, and faces as index triples stored in Vector3. Build sizes the arrays and copies the
 * faces once. Update then transforms the positions, recomputes the normals, writes them to the
 * model's buffers and refreshes the bounding box. NextTriangle walks the faces with a cursor that
 * IntersectRay also drives.
 */
#include "scene/WorldMesh.h"

#include "geometry/AABB.h"
#include "geometry/Matrix.h"
#include "geometry/Model.h"
#include "platform/sys/MessageBox.h"
#include "scene/BaseObject.h"
#include "scene/ModelBuffers.h"

void WorldMesh::Build(const Model& model) {
  // Positions start at zero until Update fills them.
  vertices.assign(static_cast<size_t>(model.totalVerts), Vector3(0, 0, 0));
  normals.assign(vertices.size(), Vector3(0, 0, 0));
  faceIndices.clear();
  faceIndices.reserve(static_cast<size_t>(model.totalFaces));
  for (int m = 0; m <= model.lastMesh; ++m) {
    faceIndices.insert(faceIndices.end(), model.faces[m].begin(), model.faces[m].end());
  }
  triangleCursor = 0;
}

void WorldMesh::Clear() {
  vertices.clear();
  normals.clear();
  faceIndices.clear();
  triangleCursor = 0;
}

bool WorldMesh::Update(Model& model, const Matrix& m, AABB* box, const char* lockFailure) {
  size_t k = 0;
  for (int mesh = 0; mesh <= model.lastMesh; ++mesh) {
    for (const Vector3& v : model.verts[mesh]) {
      // k stops at the array's size, so vertices past the model's total are ignored; if the meshes
      // hold fewer, the remaining entries keep their old values.
      if (k < vertices.size()) vertices[k++] = v.Transform(m);
    }
  }
  ComputeFlatNormals();
  if (ModelBuffers::HasBuffers(model) && !WriteToBuffer(model)) {
    sys::MessageBox(lockFailure);
    return false;
  }
  // Reached only after any buffer write has succeeded.
  box->Reset();
  for (const Vector3& v : vertices) box->AddPoint(v.x, v.y, v.z);
  box->Compute();
  return true;
}

void WorldMesh::ComputeFlatNormals() {
  for (const Vector3& face : faceIndices) {
    // Indices stored as floats are truncated back to ints.
    const int a = static_cast<int>(face.x), b = static_cast<int>(face.y), c = static_cast<int>(face.z);
    Vector3 n = (vertices[b] - vertices[a]).Cross(vertices[c] - vertices[a]);
    n.Normalize();
    normals[a] = n;
    normals[b] = n;
    normals[c] = n;
  }
}

bool WorldMesh::NextTriangle(Vector3* a, Vector3* b, Vector3* c) {
  if (triangleCursor >= GetFaceCount()) {
    // Wrapping to 0 makes the next walk start from the first face.
    triangleCursor = 0;
    return false;
  }
  const Vector3& face = faceIndices[static_cast<size_t>(triangleCursor++)];
  *a = vertices[static_cast<size_t>(face.x)];
  *b = vertices[static_cast<size_t>(face.y)];
  *c = vertices[static_cast<size_t>(face.z)];
  return true;
}

bool WorldMesh::IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) {
  ResetTriangleCursor();
  Vector3 a, b, c;
  while (NextTriangle(&a, &b, &c)) {
    if (BaseObject::IntersectTriangle(origin, dir, a, b, c, hit)) {
      // The cursor is reset after a hit as well, since the walk stopped partway; on a miss,
      // NextTriangle has already wrapped it.
      ResetTriangleCursor();
      return true;
    }
  }
  return false;
}

bool WorldMesh::WriteToBuffer(Model& model) const {
  return ModelBuffers::WritePositionsAndNormals(model, vertices, normals);
}
