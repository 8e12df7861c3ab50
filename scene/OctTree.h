#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "geometry/Vector3.h"
#include "scene/OctTreeNode.h"

class BaseObject;

// The spatial index of the editor's scene and the owner of its objects: a fixed subdivision
// of the cube -100..100 into three levels of octants (512 leaf cubes of 25 units). An object
// lives in the deepest node whose box holds the object's whole box.
class OctTree {
 public:
  OctTree();
  virtual ~OctTree();
  OctTree(const OctTree&) = delete;
  OctTree& operator=(const OctTree&) = delete;

  // Subdivides the root and links the neighbours; called once at start-up.
  void Build();
  // False when the object's box is not inside the root cube. An object that is not indexed
  // is never stored (true).
  bool AddObject(BaseObject* object);
  bool RemoveObject(BaseObject* object);
  // Whether the object's box lies inside the root cube (bounds included).
  bool FitsInOctTree(BaseObject* object) const;
  // A snapshot of every object, root first then the nodes in pre-order; changing the tree
  // during the iteration does not disturb it.
  void BeginIteration();
  bool GetNextObject(BaseObject** out);
  int GetIterationCount() const { return static_cast<int>(iteration_.size()); }
  // The object whose hit point lies nearest to the origin along the ray, or null. Without
  // noMark every object whose bounding sphere the ray meets gets the pick mark first.
  BaseObject* Pick(Vector3 origin, Vector3 direction, Vector3* hitOut, bool noMark);
  BaseObject* PickObject(Vector3 origin, Vector3 direction, bool noMark);
  // Whether an object of a leaf along the segment has a hit point on it (objects held by
  // inner nodes are not looked at).
  bool SegmentBlocked(Vector3 start, Vector3 end);
  // Writes the root box's 12 edges as lines of 16-byte vertices at the cursor and hands every
  // object to the draw queue.
  void CollectRenderables(void** lineVertexCursor, int* lineCount);
  // Deletes the scene objects and rebuilds an empty tree.
  void Reset();

  const OctTreeNode* Root() const { return root_.get(); }
  // The node holding the object (null when it is in no node).
  const OctTreeNode* FindNode(const BaseObject* object) const;

 private:
  using NodeVisitor = std::function<void(OctTreeNode*, int depth)>;

  void Split(OctTreeNode* node);
  void LinkNodes();
  void FindNeighbours(OctTreeNode* node, int depth);
  // Visits every node in pre-order (children in slot order), the root at depth 1.
  void Walk(const NodeVisitor& visit) const;
  OctTreeNode* DeepestNodeHolding(const Vector3& min, const Vector3& max) const;
  void AdjustCounts(OctTreeNode* node, int delta);
  bool EraseFrom(OctTreeNode* node, BaseObject* object);
  // Destroys the node's scene objects; the others are only dropped from its list.
  void DeleteNodeObjects(OctTreeNode* node);
  void DeleteNodes();
  void NewRoot();
  void TestNodeObjects(OctTreeNode* node, const Vector3& origin, const Vector3& direction, Vector3* hitOut,
                       bool noMark, float* best);

  std::vector<BaseObject*> iteration_;
  size_t iterationCursor_ = 0;
  BaseObject* lastPicked_ = nullptr;
  int pickStamp_ = 1;
  std::unique_ptr<OctTreeNode> root_;
  int divisions_ = 3;
};

extern OctTree theOctTree;
