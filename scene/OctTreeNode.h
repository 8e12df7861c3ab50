#pragma once
#include <memory>
#include <vector>

#include "geometry/Plane.h"
#include "scene/OctTreeBox.h"

class BaseObject;

// One cube of the octree. A node owns its children; the objects in its list belong to the
// scene (the octree deletes them when it is reset).
struct OctTreeNode {
  // Face order: 0 +z, 1 +x, 2 -z, 3 -x, 4 +y, 5 -y.
  static constexpr int kFaceCount = 6;
  static constexpr int kChildCount = 8;

  // The node of the same depth across each face; null on the surface of the root cube.
  OctTreeNode* neighbours[kFaceCount] = {};
  Plane faces[kFaceCount];
  // Objects held by this node and every node below it.
  int objectCount = 0;
  int pickStamp = 0;
  OctTreeNode* parent = nullptr;
  // Slots: 0 +x+y+z, 1 -x+y+z, 2 -x+y-z, 3 +x+y-z, 4 +x-y+z, 5 -x-y+z, 6 -x-y-z, 7 +x-y-z.
  std::unique_ptr<OctTreeNode> children[kChildCount];
  OctTreeBox box;
  std::vector<BaseObject*> objects;

  bool HasChildren() const { return children[0] != nullptr; }
};
