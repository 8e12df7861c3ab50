/*
 * Grows and frees the compiler's arrays: each append raises a count and grows the vector by
 * kCapacityStep, and the free calls release each face's and portal's own vertex and index arrays
 * before dropping the vectors.
 */
#include "compiler/BSPMemoryAllocate.h"

namespace {

// Counts one more entry; when the count reaches the capacity, the array grows by one step
// and keeps its contents, the new entries zero-filled.
template <class T>
void Append(std::vector<T>& array, int32_t& count, int32_t& capacity) {
  ++count;
  if (count == capacity) {
    capacity += BSPMemoryAllocate::kCapacityStep;
    array.resize(size_t(capacity));
  }
}

template <class T>
void Release(std::vector<T>& array) {
  // Swapping with an empty vector gives back the capacity, which clear would keep.
  std::vector<T>().swap(array);
}

}  // namespace

void BSPMemoryAllocate::AllocateArrays() {
  faces.assign(size_t(faceCapacity), BspFace{});
  nodes.assign(size_t(nodeCapacity), BspNode{});
  leaves.assign(size_t(leafCapacity), BspLeaf{});
  planes.assign(size_t(planeCapacity), BspPlane{});
  portals.assign(size_t(portalCapacity), nullptr);
  objects.assign(size_t(objectCapacity), nullptr);
}

void BSPMemoryAllocate::AppendNode() { Append(nodes, lastNode, nodeCapacity); }
void BSPMemoryAllocate::AppendFace() { Append(faces, faceCount, faceCapacity); }
void BSPMemoryAllocate::AppendPlane() { Append(planes, planeCount, planeCapacity); }
void BSPMemoryAllocate::AppendLeaf() { Append(leaves, leafCount, leafCapacity); }
void BSPMemoryAllocate::AppendPortal() { Append(portals, portalCount, portalCapacity); }
void BSPMemoryAllocate::AppendObject() { Append(objects, objectCount, objectCapacity); }

void BSPMemoryAllocate::FreeFaceArrays(BspFace& face) {
  delete[] face.vertices;
  delete[] face.indices;
  face.vertices = nullptr;
  face.indices = nullptr;
}

void BSPMemoryAllocate::DeleteFaceRecord(BspFace* face) {
  if (!face) return;
  FreeFaceArrays(*face);
  delete face;
}

void BSPMemoryAllocate::DeletePortalRecord(BspPortal* portal) {
  if (!portal) return;
  delete[] portal->vertices;
  delete[] portal->indices;
  delete portal;
}

void BSPMemoryAllocate::FreeFaces() {
  // Bounded by the vector's size as well, so a second call after Release does nothing.
  for (int32_t i = 0; i < faceCount && i < int32_t(faces.size()); ++i) FreeFaceArrays(faces[size_t(i)]);
  Release(faces);
}

void BSPMemoryAllocate::FreePortals() {
  // Zero-filled entries are null, which DeletePortalRecord skips.
  for (BspPortal* portal : portals) DeletePortalRecord(portal);
  Release(portals);
}

void BSPMemoryAllocate::FreeArrays() {
  FreeFaces();
  Release(nodes);
  Release(leaves);
  Release(planes);
  Release(pvs);
  Release(objects);
  FreePortals();
  Release(visPortals);
  // Counts and capacities return to their defaults, so a later AllocateArrays again makes arrays
  // of kCapacityStep entries.
  faceCount = lastNode = leafCount = planeCount = portalCount = objectCount = 0;
  nodeCapacity = planeCapacity = faceCapacity = portalCapacity = leafCapacity = objectCapacity =
      kCapacityStep;
}
