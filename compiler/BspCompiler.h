#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "compiler/BSPMemoryAllocate.h"
#include "compiler/FlowStep.h"
#include "compiler/NodeRegions.h"
#include "geometry/BspMapFormat.h"
#include "geometry/Vector3.h"

// Builds the solid-leaf BSP tree of the committed brushes' faces, the portals between its
// empty leaves and the potentially visible set of every leaf, into the arrays of
// BSPMemoryAllocate; answers queries on the result and draws it. One file per pass, each
// opening with what the pass computes and what it hands the next: BspCompiler.cpp (the
// polygon routines and the tree), BspCompilerPortals.cpp, BspCompilerVisibility.cpp,
// BspCompilerQueries.cpp and BspCompilerPreview.cpp.
class BspCompiler : public BSPMemoryAllocate {
 public:
  BspCompiler() = default;
  ~BspCompiler() override = default;

  // Sides of a point or polygon against a plane, as the compiled map defines them.
  static constexpr int32_t kFront = BspMapFormat::kFront;
  static constexpr int32_t kBack = BspMapFormat::kBack;
  static constexpr int32_t kOn = BspMapFormat::kOn;
  static constexpr int32_t kSpanning = BspMapFormat::kSpanning;

  // Polygon routines for faces and portals alike (BspCompiler.cpp).
  static int32_t PointSide(const float point[3], const BspPlane& plane);
  static int32_t PolygonSide(const BspPlane& plane, const BspFace& face);
  static int32_t PolygonSide(const BspPlane& plane, const BspPortal& portal);
  // Splits a spanning face into two new records (normal and vertices set; the caller copies
  // the other fields).
  static void SplitFace(const BspFace& face, const BspPlane& plane, BspFace& front, BspFace& back);
  static void SplitPortal(const BspPortal& portal, const BspPlane& plane, BspPortal& front,
                          BspPortal& back);
  static bool IntersectEdge(const float a[3], const float b[3], const float planePoint[3],
                            const float planeNormal[3], float out[3], float* t);

  // Tree construction (BspCompiler.cpp).
  // A new build-list record copying the face (vertices, count, texture; the vertex array is
  // copied), with the fan indices and the unit normal of the face's winding; linked after
  // previous when that is given.
  BspFace* AddFace(BspFace* previous, const BspFace& face);
  // Marks the best face of the list as splitter and appends its plane; answers the plane
  // index, or -1 for an empty list.
  int32_t ChooseSplitter(BspFace* list);
  // Builds node `node` and everything below it from the list, which it consumes.
  void BuildTree(int32_t node, BspFace* list);
  static void GrowBounds(float boxMin[3], float boxMax[3], const BspFace* list);

  // Portals (BspCompilerPortals.cpp).
  void BuildPortals();
  // The square of a node: on its plane, sized by its box, or, while BuildPortals runs, by
  // the bounds of the leaves below it when the box does not reach over them.
  BspPortal* MakeNodePortal(int32_t node);
  BspPortal* SendPortalDownTree(int32_t node, BspPortal* portal);
  // 0: keep the fragment at *slot (a new slot, or one whose shorter portal it replaced);
  // 1: discard it.
  int32_t FindPortalSlot(BspPortal* fragment, int32_t* slot);
  static void UnlinkPortal(BspPortal* fragment);
  static void GetPolygonBounds(const BspPortal& portal, float boxMin[3], float boxMax[3]);
  static BspPlane GetPortalPlane(const BspPortal& portal);

  // Potentially visible set: might-see, flow, leaf sets (BspCompilerVisibility.cpp).
  void ComputePVS();
  void SetUpVisPortals();
  void ComputeMightSee();
  void FloodMightSee(int32_t visPortal, int32_t leaf);
  void FlowAllPortals();
  int32_t NextPortalToFlow();
  void FlowThroughLeaf(int32_t leaf, int32_t visPortal, FlowStep* previous);
  PortalPoints* ClipPortalPoints(PortalPoints* points, const BspPlane& plane, bool keepOn);
  PortalPoints* ClipBySeparators(PortalPoints* source, PortalPoints* pass, PortalPoints* target,
                                 bool flip);
  void BuildLeafSets();
  int32_t PackLeafSet(const uint8_t* row, std::vector<uint8_t>& out) const;
  static PortalPoints* NewPortalPoints(int32_t count);
  static PortalPoints* CopyPortalPoints(const PortalPoints* list);
  static void FreePortalPoints(PortalPoints* list);
  static void SetBit(uint8_t* set, int32_t leaf);
  static bool TestBit(const uint8_t* set, int32_t leaf);
  void FreeVisData();

  // Queries on the built tree (BspCompilerQueries.cpp).
  // True when the segment p..q stays in empty space below the node; only the solid side of
  // a plane blocks. Without a tree every segment is clear.
  bool SegmentClear(Vector3 p, Vector3 q, int32_t node) const;
  // The walk of SegmentClear over a segment rebuilt at every node from the same point: it runs
  // `length` along the node plane's normal, toward the plane's front when the point lies
  // behind it and toward its back otherwise. True when the point stays `length` clear of the
  // solid side of every plane it reaches; with length 0, true when the point is in empty space.
  bool OffsetSegmentClear(Vector3 point, float length, int32_t node) const;
  // The leaf holding a point, or -1 in solid space or without a tree.
  int32_t LeafOfPoint(const Vector3& point) const;
  // The leaves in a leaf's packed visible set, in leaf order.
  std::vector<int32_t> VisibleLeaves(int32_t leaf) const;
  // The leaves the preview draws from a point: the visible set of its leaf, or every leaf
  // when it lies in no empty leaf (outside the map or in solid); none without a tree.
  std::vector<int32_t> LeavesSeenFrom(const Vector3& point) const;

  // The preview, on the editor's device (BspCompilerPreview.cpp): the leaves seen from the
  // point. Nothing is drawn without a tree or while a compile is under way.
  void DrawVisibleFrom(const Vector3& point);
  void DrawLeafSet(const std::vector<int32_t>& leafSet);
  // Every portal, translucent, for inspection.
  void DrawPortals();

  // True when the tree holds a compiled result to walk.
  bool HasTree() const { return HasArrays() && planeCount > 0; }

  int32_t rowBytes = 0;
  uint8_t lightmapsReady = 0;
  int32_t pvsSize = 0;
  std::vector<uint8_t> portalFlags;  // one per directed portal, for the might-see pass
  int32_t floodCount = 0;
  int32_t flagCount = 0;
  int32_t testLevel = 2;
  // Portals without a parting plane (none that BuildPortals makes), left out of the
  // visibility pass.
  int32_t skippedPortals = 0;
  // Set while a compile runs, so that a paint during one of its message boxes draws nothing
  // from a half-built result.
  bool busy = false;
  // Counter of the compiled-map drawing passes, compared with each object's draw stamp.
  static int32_t frameStamp;

 protected:
  // The walk of SegmentClear; every leaf the segment reaches must also pass leafClear.
  using LeafTest = std::function<bool(int32_t leaf)>;
  bool SegmentWalk(const Vector3& p, const Vector3& q, int32_t node, const LeafTest& leafClear) const;

 private:
  // Tree construction.
  void CloseLeaf(int32_t node, BspFace* frontList, const float boxMin[3], const float boxMax[3]);

  // Portals.
  void AddLeafPortal(int32_t leaf, int32_t index);
  // The square on the plane around the box's centre, half as wide as the box's diagonal.
  static BspPortal* SquareOnPlane(const BspPlane& plane, const float boxMin[3], const float boxMax[3]);
  static bool Covers(const BspPortal& square, const NodeRegions::Box& box);

  // Potentially visible set.
  // The separator clips of one flow step; false (with the other outline freed) when one of
  // them leaves nothing.
  bool ClipBySeparatorLevels(PortalPoints* pass, PortalPoints*& source, PortalPoints*& target);
  bool LeadsSomewhereNew(const uint8_t* mightSee, int32_t visPortal) const;
  static bool SameFacing(const BspPlane& a, const BspPlane& b);
  // True when a point of the outline lies on the given side of the plane, or, with
  // wholeOnCounts, when every point lies on the plane.
  static bool OutlineReaches(const PortalPoints& outline, const BspPlane& plane, int32_t side, bool wholeOnCounts);
  // The leaf in front of the portal's plane and the one behind it, told by the plane where
  // the tree parted them (which the plane takes when it crosses that one); false for a portal
  // that carries no parting plane.
  bool PortalDirection(const BspPortal& portal, BspPlane& plane, int32_t& frontLeaf, int32_t& backLeaf) const;

  std::vector<uint8_t> flowPath_;  // leaves on the current flow's path
  NodeRegions regions_;  // bounds of the leaves below each node, while portals are built
};
