#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compiler/BspLeaf.h"
#include "compiler/BspNode.h"
#include "compiler/BspPortal.h"
#include "compiler/VisPortal.h"
#include "geometry/BspPlane.h"
#include "scene/BspFace.h"

class BaseObject;

// The storage of the map compiler: growable arrays of faces, nodes, leaves, planes, portals
// and scene objects, the directed portals of the visibility pass and the packed visibility
// bytes. An array grows by 100 entries when an append makes its count reach its capacity, so
// the entry at index count (for nodes, lastNode) always exists and is zero-filled.
class BSPMemoryAllocate {
 public:
  static constexpr int32_t kCapacityStep = 100;

  BSPMemoryAllocate() = default;
  BSPMemoryAllocate(const BSPMemoryAllocate&) = delete;
  BSPMemoryAllocate& operator=(const BSPMemoryAllocate&) = delete;
  virtual ~BSPMemoryAllocate() = default;

  // Allocates the six arrays with the current capacities, zero-filled.
  void AllocateArrays();
  void AppendNode();
  void AppendFace();
  void AppendPlane();
  void AppendLeaf();
  void AppendPortal();
  void AppendObject();

  // Free a record allocated with new, with its vertex and index arrays.
  static void DeleteFaceRecord(BspFace* face);
  static void DeletePortalRecord(BspPortal* portal);
  // Frees the arrays a face owns and clears its pointers.
  static void FreeFaceArrays(BspFace& face);

  void FreeFaces();
  void FreePortals();
  // Frees everything and goes back to the constructed state.
  void FreeArrays();

  // True while the arrays exist (from AllocateArrays to FreeArrays).
  bool HasArrays() const { return !nodes.empty(); }

  std::vector<BspFace> faces;
  std::vector<BspNode> nodes;  // node 0 is the root
  std::vector<BspLeaf> leaves;
  std::vector<BspPlane> planes;
  std::vector<BspPortal*> portals;
  std::vector<VisPortal> visPortals;
  std::vector<uint8_t> pvs;
  std::vector<BaseObject*> objects;  // the object table; not owned

  int32_t faceCount = 0;
  int32_t lastNode = 0;
  int32_t leafCount = 0;
  int32_t planeCount = 0;
  int32_t portalCount = 0;
  int32_t objectCount = 0;

  int32_t nodeCapacity = kCapacityStep;
  int32_t planeCapacity = kCapacityStep;
  int32_t faceCapacity = kCapacityStep;
  int32_t portalCapacity = kCapacityStep;
  int32_t leafCapacity = kCapacityStep;
  int32_t objectCapacity = kCapacityStep;
};
