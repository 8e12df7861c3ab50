#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/BspPlane.h"
#include "geometry/Vector3.h"
#include "simulator/BSPMapFace.h"
#include "simulator/BSPMapLeaf.h"
#include "simulator/BSPMapNode.h"

namespace gfx {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace gfx
class RecordReader;
class SimObject;

// The compiled map as the simulator holds it: the solid-leaf tree with its planes, leaves,
// faces and packed visibility rows, every face in one vertex and one index buffer, and the
// objects placed in the map. It draws what is potentially visible from a point, tells
// whether a point lies in solid space and clips segments against the solid space.
//
// Everything read from the file is checked before use, so a damaged file can neither crash
// a walk nor make one loop: it is refused whole and leaves the map empty.
class BSPMap {
 public:
  static constexpr int kMaxObjects = 1000;
  static constexpr const char* kPath = "c:\\Pelloq\\Dravik\\BSPMap.bsp";
  static constexpr const char* kDamagedRecords = "Damaged object records in the map were dropped";
  // How the message about a map that cannot be opened ends: with the map held before, or
  // with none.
  static constexpr const char* kKept = "the map loaded before is kept.";
  static constexpr const char* kNoneLoaded = "no map was loaded.";

  BSPMap();
  virtual ~BSPMap();
  BSPMap(const BSPMap&) = delete;
  BSPMap& operator=(const BSPMap&) = delete;

  // Replaces the map with the one in the file; a file that cannot be opened changes nothing
  // and is reported, naming it and saying whether a map is kept. A damaged file leaves no map
  // and is reported so. Without a device the map loads all the same and draws nothing.
  void Load(const char* path);
  // True while a map is held: from a load that succeeded until a damaged one or Release.
  bool IsLoaded() const { return !nodes_.empty() || !leaves_.empty() || !faces_.empty(); }
  // Draws the leaves seen from the point.
  void Render(Vector3 point);
  void RenderLeaves(const std::vector<int32_t>& leafSet);

  // BspMapFormat's side of a point against a plane: 1001 front, 1002 back, 1003 on it.
  static int Classify(const Vector3* point, const BspPlane* plane);
  // The leaf the point reaches, or -1 when it lies in solid space or there is no map.
  int FindLeaf(const Vector3& point) const;
  // False without a map.
  bool IsPointInSolid(Vector3 point) const;
  // True when the segment p-q stays in empty space below `node`; false when it meets solid
  // space, after appending the points where it does (the entry points of crossings, or both
  // ends of a piece wholly in solid). The front part is examined first and a front part that
  // meets solid space ends the test. True without a map.
  bool ClipSegment(const Vector3* p, const Vector3* q, int node, std::vector<Vector3>* points) const;
  // The point where p-q crosses the plane, with its parameter t in 0..1; false when the
  // segment runs along the plane or does not reach it.
  static bool IntersectPlane(const Vector3* p, const Vector3* q, const BspPlane* plane, Vector3* out, float* t);

  // Lists every object in the leaves its box corners reach.
  void AssignObjectsToLeaves();
  // Empties the map, objects included.
  void Release();

  // The leaves whose bits are set in the leaf's visibility row; none for a leaf that does
  // not exist.
  std::vector<int32_t> VisibleLeaves(int leaf) const;
  // The visible set of the leaf that holds the point, or every leaf when the point lies in
  // no empty leaf (outside the map or in solid); none without a map.
  std::vector<int32_t> LeavesSeenFrom(const Vector3& point) const;

  const std::vector<BSPMapNode>& Nodes() const { return nodes_; }
  const std::vector<BspPlane>& Planes() const { return planes_; }
  const std::vector<BSPMapLeaf>& Leaves() const { return leaves_; }
  const std::vector<BSPMapFace>& Faces() const { return faces_; }
  int GetObjectCount() const { return static_cast<int>(objects_.size()); }
  SimObject* GetObject(int index) const { return objects_[size_t(index)].get(); }

 private:
  bool ReadTree(RecordReader& reader);
  // A description of the first inconsistency of the tree read, or "" when there is none.
  std::string FindDamage() const;
  std::string FindNodeDamage() const;
  std::string FindLeafDamage() const;
  void LoadObjects(const uint8_t* data, size_t size);
  bool LoadObjectRecord(uint16_t type, RecordReader& body);
  void ReadTextureSection(const uint8_t* body, size_t size);
  void TranslateTextureIds();
  bool CreateBuffers();
  bool FillBuffers();
  void DrawFace(const BSPMapFace& face, int* lastTexture);

  std::vector<BSPMapFace> faces_;
  std::vector<BSPMapNode> nodes_;
  std::vector<BSPMapLeaf> leaves_;
  std::vector<BspPlane> planes_;
  std::vector<uint8_t> pvs_;
  std::vector<std::unique_ptr<SimObject>> objects_;
  uint32_t vertexTotal_ = 0;
  uint32_t indexTotal_ = 0;
  gfx::VertexBuffer* vertexBuffer_ = nullptr;
  gfx::IndexBuffer* indexBuffer_ = nullptr;
  gfx::Device* device_ = nullptr;
};
