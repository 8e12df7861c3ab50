#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/AABB.h"
#include "geometry/ColouredMesh.h"
#include "geometry/Matrix.h"
#include "geometry/Sphere.h"
#include "geometry/Vector3.h"
#include "simulator/SimMeshBuffer.h"

class Model;
class RecordReader;
class SimTextureManager;

// A thing in the simulated world: a model object of the map (its mesh and hull in the
// record), the map's starting point (its mesh from a .j file) or the robot's body. It holds
// a pose, an optional collision hull whose world points give its box, and every mesh in one
// vertex and one index buffer.
//
// The record readers refuse a damaged record whole (false, and the object holds nothing):
// counts beyond the record's bytes, more meshes or vertices than the buffers take, and
// hull or face indices outside their mesh.
class SimObject {
 public:
  static constexpr int kMaxMeshes = 100;
  static constexpr int kMaxVertices = 65536;
  static constexpr size_t kNameSize = 200;
  static constexpr size_t kTextureNameSize = 100;
  enum Kind { kRecordMesh = 0, kModelFile = 1 };

  using HullVertex = ColouredMesh::Vertex;
  struct Mesh {
    int texture = 0;
    int vertexCount = 0;
    int faceCount = 0;
    std::string textureName;
  };

  SimObject();
  virtual ~SimObject();
  SimObject(const SimObject&) = delete;
  SimObject& operator=(const SimObject&) = delete;

  virtual void Simulate(float seconds) {}
  virtual void Render();

  // A model-object record body: pose, hull, mesh. The object stands at rotation and
  // position 0 and its mesh and hull where the record's coordinates put them.
  bool LoadFromRecord(RecordReader& reader);
  // A starting-point record body: pose and the path of its .j model.
  bool LoadModelObject(RecordReader& reader);

  // The common body of a scene record: name, rotation, position, scale.
  void ReadPose(RecordReader& reader);
  // The hull block, baked by its own transform; the object's rotation and position become 0.
  bool ReadHull(RecordReader& reader);
  bool ReadMesh(RecordReader& reader);
  // Reads a .j path and, when `load`, loads its meshes, centred on their bounding sphere.
  void LoadJModel(RecordReader& reader, bool load = true);
  // The hull's world points, the box and the sphere centre from the pose.
  void UpdateWorld();
  // Back to the constructed state.
  void Clear();
  // Record meshes carry the map's texture ids; they become the simulator's.
  void TranslateTextureIds(const SimTextureManager& textures);

  Kind GetKind() const { return kind; }
  const char* GetName() const { return name; }
  Vector3 GetPosition() const { return Vector3(position[0], position[1], position[2]); }
  Vector3 GetRotation() const { return Vector3(rotation[0], rotation[1], rotation[2]); }
  const AABB& GetBox() const { return box; }
  const Sphere& GetBounds() const { return bounds; }
  const std::vector<Mesh>& Meshes() const { return meshes; }
  const std::vector<Vector3>& Positions() const { return positions; }
  const std::vector<Vector3>& Normals() const { return normals; }
  const std::vector<uint16_t>& Indices() const { return indices; }
  const std::vector<Vector3>& HullPoints() const { return hullPoints; }
  const std::vector<uint16_t>& HullIndices() const { return hullIndices; }
  const std::vector<HullVertex>& HullVertices() const { return hullVertices; }
  bool HasBuffers() const { return buffers.Exists(); }

 protected:
  Kind kind = kRecordMesh;
  char name[kNameSize] = {};
  Sphere bounds;
  AABB box;
  double physics[5] = {};
  float position[3] = {};
  float scale[3] = {1, 1, 1};
  float rotation[3] = {};  // pitch (x), heading (y), roll (z), radians
  uint8_t hullVisible = 0;

  std::vector<Vector3> hullPoints;
  std::vector<Vector3> worldPoints;
  std::vector<uint16_t> hullIndices;
  std::vector<HullVertex> hullVertices;

  // The mesh's offset, turn and size, applied before the object's pose.
  float modelRotation[3] = {};
  float modelPosition[3] = {};
  float modelScale[3] = {1, 1, 1};

  // Every mesh's vertices one after the other; face indices count from the first vertex of
  // the whole object.
  std::vector<Mesh> meshes;
  std::vector<Vector3> positions;
  std::vector<Vector3> uvs;
  std::vector<Vector3> normals;
  std::vector<uint32_t> colours;
  std::vector<uint16_t> indices;

  SimMeshBuffer buffers;

  // The object's pose as a matrix: roll, pitch, heading, then its position.
  Matrix WorldMatrix() const;

 private:
  bool ReadMeshBlock(RecordReader& reader, int first, Mesh* mesh);
  bool ReadFaces(RecordReader& reader, int first, int count);
  void ComputeNormals();
  void TakeModel(const Model& model);
  void ComputeModelBox();
  void CreateBuffers();
  void DrawMeshes();
  void DrawHull();
};
