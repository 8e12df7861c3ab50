#pragma once
#include "geometry/Model.h"
#include "scene/BaseObject.h"
#include "scene/WorldMesh.h"

// The common base of the scene's marker objects (light, starting point, waypoint): a scene
// object drawn with a fixed .j model named by `modelPath`, which follows its position and
// scale but never turns. It is not recorded for undo and cannot be cloned.
class EntityObject : public BaseObject, public Model {
 public:
  static constexpr int kModelPathSize = 300;

  EntityObject();
  ~EntityObject() override;

  bool IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit) override;
  // The entity body: the common body, then the model path with its NUL. The kinds write the
  // record head around it.
  void Save(RecordWriter& out) override;
  // Reads the entity body and loads the model again from the saved path.
  bool Load(RecordReader& in) override;
  // Draws the model part directly on the device, tinted while selected.
  void Render(void** vertexCursor, int* triangleCount) override;
  void SetPosition(Vector3 v, bool relative) override;
  void SetRotation(float x, float y, float z) override {}
  void SetGroupRotation(float x, float y, float z) override {}
  void SetScale(Vector3 v, bool relative) override {}
  void ShowProperties(bool show) override;
  void OnPropertyChanged(int zero, const char* text, int row) override;
  virtual void LoadModel();

  // Loads the model, centres it on its bounding sphere and builds the world data and the
  // box, with or without a device. A model that fails to load leaves the entity without
  // geometry and with an empty (seed) box, which the octree refuses.
  void LoadModelFile(const char* path);
  void UpdateTransform();
  void ComputeFlatNormals() { world.ComputeFlatNormals(); }
  bool NextTriangle(Vector3* a, Vector3* b, Vector3* c) { return world.NextTriangle(a, b, c); }
  void ResetTriangleCursor() { world.ResetTriangleCursor(); }
  int GetFaceCount() const { return world.GetFaceCount(); }

  const char* GetModelPath() const { return modelPath; }
  const WorldMesh& GetWorldMesh() const { return world; }

 protected:
  // An edit of the name row; false when `row` is not the name row.
  bool OnNameChanged(const char* text, int row);
  // The entity body without the model load; false when the record is damaged.
  bool ReadEntityBody(RecordReader& in);
  void SetModelPath(const char* path);

  // The name row of the panel: the row (-1 when the panel refused it) and whether it shows
  // the group's name.
  bool nameIsGroupName = false;
  int32_t nameControl = 0;
  char modelPath[kModelPathSize] = {};
  // worldVertices, normals, faceIndices and the triangle cursor.
  WorldMesh world;
};
