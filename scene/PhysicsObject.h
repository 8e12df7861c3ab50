#pragma once
#include <cstdint>
#include <vector>

#include "geometry/AABB.h"
#include "geometry/ColouredMesh.h"
#include "geometry/Model.h"
#include "geometry/Sphere.h"
#include "geometry/Vector3.h"

class ModelObject;
class RecordReader;
class RecordWriter;

// The collision proxy of a model object: a welded triangle mesh with its own pose and five
// physical coefficients that the editor edits and saves and the simulator reads as the
// object's hull. It can be drawn in place of its owner as coloured triangles under a wire
// frame.
class PhysicsObject {
 public:
  // 16-bit indices: a proxy holds at most this many vertices.
  static constexpr int kMaxVertices = 65536;
  static constexpr char kNoTrianglesMessage[] = "No triangles in this model file: the physics model was not changed";

  // A vertex of the drawn proxy (format XYZ | DIFFUSE, 16 bytes).
  using DrawVertex = ColouredMesh::Vertex;

  explicit PhysicsObject(ModelObject* owner) : owner(owner) {}
  PhysicsObject(const PhysicsObject&) = delete;
  PhysicsObject& operator=(const PhysicsObject&) = delete;
  virtual ~PhysicsObject() = default;

  void SetPosition(Vector3 v, bool relative) { position = relative ? position + v : v; }
  void SetRotation(float x, float y, float z) { rotation = Vector3(x, y, z); }
  // relative: the scale grows by v (a sum).
  void SetScale(Vector3 v, bool relative) { scale = relative ? scale + v : v; }
  // World vertices, drawn positions, box and sphere from the pose.
  void UpdateTransform();

  // Takes the vertices and faces (three index floats each) as the new mesh, welded and with
  // new random colours. A mesh of more than 65,536 vertices or with a face index outside the
  // vertices is refused (false) and leaves the proxy empty.
  bool SetCollisionMesh(const Vector3* vertices, int vertexCount, const Vector3* faces, int faceCount);
  // "Load Physics Model": asks for a .j file and loads it; true when it replaced the mesh.
  bool LoadPhysicsModel();
  // Loads the mesh of a .j file, welded and centred on its bounding sphere. A file that
  // cannot be read or parsed whole, is too large or holds no triangle shows one message and
  // leaves the proxy as it was: mesh, colours, box, sphere and pose (false).
  bool LoadPhysicsModelFile(const char* path);
  void Render();

  // The physics block: counts, pose, coefficients, vertices, indices.
  void Save(RecordWriter& out) const;
  // False, with the proxy left empty, for a block whose counts or indices do not fit it.
  bool Load(RecordReader& in);
  void CopyTo(PhysicsObject* target) const;

  // The convex outline of coplanar points, duplicates dropped, ordered by nearest neighbour
  // from the first outline point and turned so that (p2 - p0) x (p1 - p0) does not point
  // against `normal`. Fewer than 3 distinct points give no outline.
  static std::vector<Vector3> BuildPlanarOutline(const Vector3* points, int count, Vector3 normal);
  // Merges groups of edge-sharing triangles of equal facing whose outline is a quadrilateral
  // into two triangles, `passes` times, each pass starting at a random triangle; then welds.
  void SimplifyMesh(int passes);

  void ShowProperties(bool show);
  void OnPropertyChanged(int zero, const char* text, int row);

  int GetVertexCount() const { return vertexCount; }
  int GetIndexCount() const { return indexCount; }
  const std::vector<Vector3>& GetLocalVertices() const { return localVertices; }
  const std::vector<Vector3>& GetWorldVertices() const { return worldVertices; }
  const std::vector<uint16_t>& GetIndices() const { return indices; }
  const std::vector<DrawVertex>& GetDrawVertices() const { return drawVertices; }
  Vector3 GetPosition() const { return position; }
  Vector3 GetScale() const { return scale; }
  Vector3 GetRotation() const { return rotation; }
  Sphere* GetSphere() { return &bounds; }
  AABB* GetAABB() { return &box; }
  double GetMass() const { return Mass; }

 private:
  void Clear();
  // Welds the vertices, sizes the world and draw arrays for the kept ones and gives each a
  // new random colour.
  void WeldAndColour();
  // Sizes the world and draw arrays for the local vertices and gives each a random colour.
  void ColourVertices();
  static uint32_t RandomColour();
  // One pass of SimplifyMesh over the current triangles.
  void SimplifyPass();
  void AddRow(int32_t* row, const char* caption, float max, float min, int steps, double value);

  ModelObject* owner;
  int32_t LDCoeffRow = -1, ADCoeffRow = -1, COEFRow = -1, FRCOEFRow = -1, massRow = -1, scaleXRow = -1,
          scaleYRow = -1, scaleZRow = -1, rotationXRow = -1, rotationYRow = -1, rotationZRow = -1;
  Model model;
  Sphere bounds;
  AABB box;
  double LDCoeff = 1.0;
  double ADCoeff = 1.0;
  double COEF = 1.0;
  double FRCOEF = 1.0;
  double Mass = 100.0;
  Vector3 position{0, 0, 0};
  Vector3 scale{1, 1, 1};
  Vector3 rotation{0, 0, 0};
  int32_t vertexCount = 0;
  int32_t indexCount = 0;
  std::vector<Vector3> localVertices;
  std::vector<Vector3> worldVertices;
  std::vector<uint16_t> indices;
  std::vector<DrawVertex> drawVertices;
};
