#pragma once
#include <cstdint>
#include <vector>

#include "geometry/Matrix.h"
#include "geometry/Model.h"
#include "scene/BaseObject.h"
#include "scene/PhysicsObject.h"
#include "scene/WorldMesh.h"

// A mesh object placed from a .j file: it follows its whole pose (move, turn, group turn,
// scale), is recorded for undo, can be copied, carries vertex colours baked by the map
// compiler, and holds a physics proxy. Its record (type 1) carries the whole mesh.
class ModelObject : public BaseObject, public Model {
 public:
  static constexpr uint32_t kDefaultColour = 0x77FF0000;
  static constexpr int kTexNameSize = 100;

  ModelObject();
  ~ModelObject() override;

  bool IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) override;
  // Record 1: head, common body, physics block, counts, colours, then the meshes.
  void Save(RecordWriter& out) override;
  // Reads a type-1 record body; every count, size and index is checked against the record
  // and the limits of the mesh arrays before anything is used. A damaged record gives false.
  bool Load(RecordReader& in) override;
  void Render(void** vertexCursor, int* triangleCount) override;
  void SetPosition(Vector3 v, bool relative) override;
  void SetRotation(float x, float y, float z) override;
  void SetGroupRotation(float x, float y, float z) override;
  void SetScale(Vector3 v, bool relative) override;
  void ShowProperties(bool show) override;
  void OnPropertyChanged(int zero, const char* text, int row) override;
  void Clone(BaseObject** out, bool keepGroupEntry) override;
  // Takes the group entry again and rebuilds what Rebuild does, with the drawn colours.
  void SwapIn() override;
  // Frees the world data and releases the device buffers; the colours are kept.
  void SwapOut() override;

  // Loads the .j file and builds the world data and the box, with or without a device; a
  // model that fails to load leaves the object without geometry and with an empty (seed)
  // box, which the octree refuses.
  void LoadModel(const char* path);
  void UpdateTransform();
  void ComputeFlatNormals() { world.ComputeFlatNormals(); }
  bool NextTriangle(Vector3* a, Vector3* b, Vector3* c) { return world.NextTriangle(a, b, c); }
  void ResetTriangleCursor() { world.ResetTriangleCursor(); }
  int GetFaceCount() const { return world.GetFaceCount(); }
  void ResetVertexCursor() { vertexCursor = 0; }
  bool NextVertex(Vector3** position, uint32_t** colour, Vector3** normal);
  // Writes the colours into the vertex buffer's diffuse fields; from then on they are the
  // object's own (hasVertexColours): saved, copied and drawn again after every rebuild.
  void UploadColours();

  // "Reset Physics Model": the proxy rebuilt from the object's own mesh.
  void ResetPhysicsModel();

  PhysicsObject& GetPhysics() { return physics; }
  const WorldMesh& GetWorldMesh() const { return world; }
  const std::vector<uint32_t>& GetColours() const { return colours; }
  bool HasVertexColours() const { return hasVertexColours; }
  bool IsShowingPhysics() const { return showPhysics; }

 private:
  // Rebuilds the world data, the box and the device buffers from the model part.
  void Rebuild();
  // The vertex colours drawn: the baked ones when the object holds them, else those the
  // model's own load gives (so a loaded, pasted or restored object is drawn as placed).
  std::vector<uint32_t> DrawnColours() const;
  bool ReadMesh(RecordReader& in, int m, int* vertexTotal, int* faceTotal);
  void WriteMesh(RecordWriter& out, int m) const;
  void CopyModelPartTo(ModelObject* target) const;
  Matrix WorldMatrix() const;
  // The pose of the object handed to the proxy.
  void PoseProxy();
  // No geometry: world data and colours emptied, the box left at its seeds.
  void ClearGeometry();

  // The name row of the panel: the row (-1 when the panel refused it) and whether it shows
  // the group's name.
  bool nameIsGroupName = false;
  int32_t nameControl = 0;
  PhysicsObject physics;
  int32_t vertexCursor = 0;
  // The colours are baked ones (set by UploadColours, kept by the record and by copies).
  bool hasVertexColours = false;
  int32_t renderPhysicsRow = -1, resetPhysicsRow = -1, loadPhysicsRow = -1;
  bool showPhysics = false;
  // worldVertices, worldNormals, faceIndices and the triangle cursor.
  WorldMesh world;
  // One per vertex: the loaded diffuse until a bake, then the baked colours.
  std::vector<uint32_t> colours;
};
