#pragma once
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/Matrix.h"
#include "geometry/Vector3.h"
#include "scene/BrushData.h"
#include "scene/BrushPolygon.h"
#include "scene/csg/CsgPlaneTable.h"

// The tree and the clip, passes 2 and 3 of a step (README.md). Build makes a tree over one
// brush's faces, each node splitting space by one face's plane; every face gets its plane-table
// entry, the entries its edges run along and which of its edges are open, and needles are left
// out. ClipPolygons puts every piece of the other brush's faces in one cell, kept or removed by
// whether the cell is solid. A corner is on a plane within Tolerance's band: the brush's own
// corners within the rounding, the other brush's within the margin and their own offset from
// their face. Cuts along the same three planes end at one point (CsgPlaneTable::Meet), so the
// pieces of both brushes' faces meet along every cut.

// A polygon of a CSG tree: a brush polygon with the brush it came from.
struct CsgPolygon : BrushPolygon {
  int usedAsSplitter = 0;
  BrushData* owner = nullptr;
  // Index of the polygon among its owner's world polygons.
  int ownerIndex = 0;
  // The polygon's entry in its tree's plane table (-1 none) and whether it faces along (1)
  // or against (-1) it.
  int plane = -1;
  int planeSide = 1;
  // The corners in double precision, which decide sides and cuts; the vertices hold them
  // rounded. Empty for a polygon added from elsewhere, whose vertices count as exact.
  std::vector<CsgPlaneTable::Point> exact;
  // The plane-table entry of the face each edge (corner i to corner i + 1) runs along: the
  // neighbouring face, or the splitter that cut it; -1 unknown. A cut crossing the edge
  // meets it where the three planes meet.
  std::vector<int> edgePlanes;
  // Whether each edge is open: no other face of the brush runs along it within a rounding of
  // float coordinates. A cut's edge is closed, by the other part; empty counts as closed.
  std::vector<char> openEdges;
};

struct CsgPlane {
  Vector3 point{0, 0, 0};   // the splitter's first corner
  Vector3 normal{0, 0, 0};  // the splitter's normal
  // The splitter's entry in the plane table and its side, which decide the classification.
  int entry = -1;
  int side = 1;
};

struct CsgNode {
  int frontIsLeaf = 0;
  int plane = -1;
  int front = -1;  // a leaf when frontIsLeaf, else a node; -1 none
  int back = -1;   // a node; -1 solid
};

// The polygons [first, end) of the tree's polygon array.
struct CsgLeaf {
  int first = 0;
  int end = 0;
};

// The space-partitioning tree over one brush's world polygons used by the CSG steps. Every
// node splits space by the plane of one of the brush's polygons; what lies in front of a node
// with no polygon left to split by is a leaf of polygons, what lies behind a node with nothing
// behind it is solid. Another tree's polygons pushed down it are split at the planes and
// flagged deleted where they end in solid (or, in the other mode, empty) space.
class CsgTree {
 public:
  // Classification of a point or polygon against a plane.
  enum Side { kFront = 1, kBack = 2, kOn = 3, kSpanning = 4 };
  // Within what distance of a plane a corner counts as on it: on, widened for each corner by
  // how far that corner lies off face when a face is given.
  struct Band {
    double on = 0;
    const CsgPlaneTable::Plane* face = nullptr;

    double At(const CsgPlaneTable::Point& p) const { return on + (face ? std::fabs(face->Distance(p)) : 0); }
  };
  // Values of the deleted flags: a polygon split into two new ones is replaced by its parts,
  // one that a clip removed is gone.
  enum State { kKept = 0, kRemoved = 1, kSplit = 2 };

  // Builds the tree over one brush's world polygons (many false), or over the undeleted
  // polygons of more than two vertices of the trees of count brushes (many true). The
  // polygons' planes go into planeTable, a new one when the tree has none.
  void Build(BrushData* data, int count, bool many);
  // Pushes target polygons down this tree from node; indices null means all of the target's.
  // removeBack: the target keeps what lies outside this tree's solid, else what lies inside.
  // A target face lying on a face of this tree is judged by the space just in front of it,
  // or with coplanarToBack by the space just behind it: it goes to the side its front (or
  // back) faces.
  void ClipPolygons(int node, const int* indices, int count, CsgTree* target, bool removeBack,
                    bool coplanarToBack);
  // Turns every undeleted polygon inside out.
  void Invert();
  // Appends a copy (light-map index -1, not yet a splitter, not deleted); returns its index.
  int AddPolygon(const CsgPolygon& polygon);
  CsgTree* Clone() const;

  // The crossing of the segment p0 p1 with a plane; false when the segment is parallel to it
  // or does not reach it. *t receives the parameter along the segment.
  static bool IntersectSegment(const Vector3& p0, const Vector3& p1, const Vector3& planePoint,
                               const Vector3& planeNormal, Vector3* hit, float* t);
  // A point within the rounding of its coordinates of the plane lies on it; the front is where
  // the normal points.
  static Side ClassifyPoint(const Vector3& p, const Vector3& planePoint, const Vector3& planeNormal);
  // Corners on the plane count for both sides: a polygon is on the plane when every corner
  // is, in front when none is behind, behind when none is in front, else spanning.
  static Side ClassifyPolygon(const BrushPolygon& polygon, const Vector3& planePoint,
                              const Vector3& planeNormal);
  // The corners of a polygon of a tree in double precision; those of a polygon from
  // elsewhere are its float corners.
  static std::vector<CsgPlaneTable::Point> Corners(const CsgPolygon& polygon);
  // Two normals of coplanar polygons face the same way when their dot product is positive.
  static bool SameFacing(const Vector3& n, const Vector3& m);
  // Splits a spanning polygon into the part in front of the plane and the part behind it.
  static void Split(const CsgPolygon& polygon, const Vector3& planePoint, const Vector3& planeNormal,
                    CsgPolygon* front, CsgPolygon* back);
  // The same split by a plane in double precision, a corner within on of it counting as on it.
  static void Split(const CsgPolygon& polygon, const CsgPlaneTable::Plane& plane, double on, CsgPolygon* front,
                    CsgPolygon* back);

  std::vector<CsgPolygon> polygons;
  std::vector<int> deleted;  // the State of the polygon at the same index; not 0 = deleted
  BrushData* source = nullptr;
  int root = -1;
  std::vector<CsgPlane> planes;
  std::vector<CsgNode> nodes;
  std::vector<CsgLeaf> leaves;
  // 1 whenever the tree has been the target of a clip, 0 after a build.
  int changed = 0;
  // The planes of this tree's polygons; the trees of one CSG step and their clones share it.
  std::shared_ptr<CsgPlaneTable> planeTable;

  int PolygonCount() const { return static_cast<int>(polygons.size()); }

 private:
  using List = std::vector<CsgPolygon>;

  // Gives every polygon's edges the entry of the face of the same brush they run along.
  void FindEdgePlanes(List& list) const;
  // Marks the edges of every polygon that no other face of the brush closes.
  void FindOpenEdges(List& list) const;
  int EdgePlane(const List& list, const CsgPolygon& polygon, int edge) const;
  void BuildNode(int node, List list);
  int ChooseSplitter(List& list) const;
  CsgPlane PlaneOf(const CsgPolygon& splitter) const;
  CsgPlaneTable::Plane NodePlane(const CsgPlane& plane) const;
  // The side of a polygon against a node's plane; own: the polygon is this tree's. With a
  // shared plane table a polygon on the splitter's own entry is on it, facing as its entry says.
  Side Classify(const CsgPolygon& polygon, const CsgPlane& plane, bool shared, bool own) const;
  // How far the polygon's own plane strays from flat (0 without a shared table).
  double Stray(const CsgPolygon& polygon, bool shared) const;
  // Whether the polygon faces nearly the splitter's way by its entry in a shared table.
  bool Along(const CsgPolygon& polygon, const CsgPlaneTable::Plane& splitter, bool shared) const;
  // Whether an open edge of the polygon has a corner behind the splitter, past the band.
  static bool OpenBehind(const CsgPolygon& polygon, const std::vector<CsgPlaneTable::Point>& corners,
                         const CsgPlaneTable::Plane& splitter, const Band& band);
  bool Facing(const CsgPolygon& polygon, const CsgPlane& plane, bool shared) const;
  // Within what distance of the splitter each corner of the polygon counts as on it.
  Band Tolerance(const CsgPolygon& polygon, const CsgPlaneTable::Plane& splitter, bool shared, bool own) const;
  int NewNode();
  int NewLeaf(List& list);
};

// Whether point lies inside the convex polygon (edges included); m transforms the polygon's
// vertices when given.
bool PointInPolygon(Vector3 point, const BrushPolygon* polygon, const Matrix* m);
// Whether an edge of either polygon passes through the other.
bool PolygonsIntersect(const BrushPolygon* a, const BrushPolygon* b, const Matrix* ma, const Matrix* mb);
