#pragma once
#include <algorithm>
#include <array>
#include <vector>

#include "geometry/Vector3.h"
#include "scene/BrushPolygon.h"

// The distinct planes of one CSG step and every tolerance the pipeline uses. Guarantees: each
// polygon of either brush gets one entry, its plane fitted in double precision to all its
// corners; faces of both brushes lying on one plane within the band share an entry, and so does
// a face of the second brush flush with one of the first, so both trees agree on what is
// coplanar; three entries meet at one point whatever order they come in, so a corner two faces
// make by cutting each other is one point for both brushes.
class CsgPlaneTable {
 public:
  // A point in double precision.
  using Point = std::array<double, 3>;

  // Widths in roundings, the band of float coordinates of the step's magnitude (Rounding).
  // A piece narrower than this is a needle: its plane could point anywhere, and no tree
  // splits by it.
  static constexpr double kNeedleRoundings = 4;
  // A piece narrower than this (twice a needle) has no side that rounding its corners keeps:
  // it is a fin between two faces, or half of one, which a rebuilt brush leaves out.
  static constexpr double kFinRoundings = 8;
  // A corner made where a cut crosses a face may stray this far from the face and from the
  // edge it was cut on: a brush's box and an edge's segment reach that far past their corners.
  static constexpr double kCutRoundings = 16;
  // Two planes whose normals' cosine is at least this (or at most its negative) face nearly
  // one way (or against each other): turned less than 2.6 degrees apart.
  static constexpr double kParallelCosine = 0.999;

  // Distances in world units, for the cracks a step leaves between faces of several brushes
  // lying nearly on one plane: far below any grid the editor snaps to, far above the rounding.
  // An edge is closed where edges running the other way lie along it within this.
  static constexpr double kClosing = 1e-4;
  // Cracks up to this wide are welded shut; no corner moves farther. Thin wedges that
  // slightly turned brushes make, thicker than that, stay whole.
  static constexpr double kWeld = 3e-4;
  // Around a sliver of face that no piece kept, corners this far apart are made one.
  static constexpr double kGap = 1e-3;
  // A hole up to this many gaps wide is a sliver to cover, and the border of one may run this
  // many gaps along edges already closed from one open piece to the next.
  static constexpr double kSliverGaps = 100;
  // A brush corner lying on three planes this near where they meet is taken for that point:
  // where two of them cross at a very shallow angle, their meeting point strays far along them.
  static constexpr double kCornerReach = 1e-3;
  // A point this far from every face of a brush lies clearly on one side of its surface: a
  // crack of up to the closing distance changes the surface's winding number about it by well
  // under a half.
  static constexpr double kClearance = 2 * kClosing;

  // A plane n.p = w with n of unit length; its front is where n points.
  struct Plane {
    double n[3] = {0, 0, 0};
    double w = 0;
    // How far the corners of the polygon it was fitted to stray from it.
    double thickness = 0;

    double Distance(const Point& p) const { return n[0] * p[0] + n[1] * p[1] + n[2] * p[2] - w; }
    Plane Flipped() const { return {{-n[0], -n[1], -n[2]}, -w, thickness}; }
  };

  // The polygon's corners in double precision.
  static std::vector<Point> Corners(const BrushPolygon& polygon);

  // Tolerances for coordinates of up to this magnitude. The rounding, 2^-24 of it, is how far
  // rounding to float can move a coordinate there (half a float's step to a whole one). The
  // margin, 256 times narrower, allows for the double-precision arithmetic of fitting and
  // cutting and no more: a face turned against a plane by a rounding counts as off it.
  explicit CsgPlaneTable(double magnitude);
  // The largest coordinate magnitude of the brush's world polygons.
  static double Magnitude(const std::vector<BrushPolygon>& polygons);

  // Within this distance of the plane a point lies on it. A corner of the brush the plane
  // belongs to (own) may sit on it rounded to float, as where faces meet, and counts as on
  // it within that rounding. A corner of the other brush counts as on it only within the
  // plane's own thickness: a wider band would let a face turned slightly against the plane
  // count as on it some way off from where the two cross, and the cut of this plane's face
  // there would no longer meet the other face's cut.
  double OnPlane(const Plane& plane, bool own) const { return plane.thickness + (own ? band_ : margin_); }

  // The plane fitted to a polygon's corners (Newell's normal through their centroid);
  // false for a polygon without area.
  static bool Fit(const std::vector<Point>& corners, Plane* plane);
  // The plane through point with the direction of normal (of any length).
  static Plane Through(const Vector3& point, const Vector3& normal);

  // Whether the polygon is narrower everywhere than roundings times the rounding of float
  // coordinates: a needle that bounds no volume, whose plane could point anywhere.
  bool Thin(const std::vector<Point>& corners, double roundings = kNeedleRoundings) const;
  // Whether every corner lies nearer than roundings times the rounding to the line of the
  // polygon's longest edge. Thin measures twice the area over that edge, a triangle's width
  // across it but twice that of a strip along it; this measures a strip across.
  bool Narrow(const std::vector<Point>& corners, double roundings) const;
  // The entry that holds every corner (within its own thickness and the polygon's) and faces
  // nearly along or against it, appended when there is none; -1 for a polygon without area.
  // *side is -1 when the polygon faces against the entry, else 1. An entry found since the last
  // Seal whose polygons all lie on the polygon's own plane, all narrower than it, takes that
  // plane instead: a plane fitted to a narrow piece of a turned face is turned by the rounding
  // of its corners, and the wide pieces of the face, off it far from the narrow one, would get
  // an entry of their own, the two planes crossing along the face. It takes it even where the
  // polygon lies on the entry within its band: kept, the narrow piece's plane would cross a plane
  // turned only slightly from it far along from where the wide piece's edge meets that plane.
  // A polygon that no entry holds takes an entry of a tree built before, the other brush's, that it
  // lies flush with: two faces rounded to float each on its own lie up to two roundings apart, and
  // either the polygon's corners lie that close to the entry, or the entry's polygons that close
  // to the polygon's plane, where the polygon reaches past them and their plane, fitted to their
  // fewer corners, is turned by their rounding. On entries of their own, each face could lie just
  // on the wrong side of the other's plane, and a step would keep both as a sheet. Its corners lie
  // within a needle's width of the entry all the same: farther off, cuts along the entry would end
  // off its own edges and leave strips wider than a needle between its pieces. Where it shares
  // area with the entry's polygons, so that a sheet could form, a fin's width will do: reaching far
  // past them, it carries the turn of their plane past a needle's width.
  int Find(const std::vector<Point>& corners, int* side);
  // Fixes the entries made so far, which a tree built already splits space by: Find gives them
  // no other plane.
  void Seal() { sealed_ = planes_.size(); }
  // The entry that holds the segment a b and stands across the entry of the polygon it
  // bounds, appended (upright on that entry) when there is none. Collinear edges of several
  // polygons of one face then share an entry, and a cut crossing them meets each where the
  // same three planes meet, not where its own rounded corners put it.
  int FindAcross(const Point& a, const Point& b, int polygon);
  const Plane& Entry(int entry) const { return planes_[entry]; }
  // The point where three entries meet, false when they share no single point. The same three
  // entries give the same point whichever order they come in, so that a corner two polygons
  // make by cutting each other is one point for both. A brush corner that lies on all three
  // (within each one's band for another brush's corners) is that point: where two of the planes
  // cross at a very shallow angle, where they meet lies far along them from the corner, and a cut
  // ending there would leave a strip beside the face that the corner ends. Without such a corner,
  // where two of the planes cross at a shallow angle along a brush edge lying on both, the third
  // meets them where it crosses that edge's line. *atCorner, when given, tells whether the point
  // is such a corner.
  bool Meet(int a, int b, int c, Point* point, bool* atCorner = nullptr) const;
  // Whether two planes face nearly along or against each other.
  static bool Parallel(const Plane& p, const Plane& q);
  // Keeps corners of a brush's polygons for Meet.
  void AddCorners(const std::vector<Point>& corners) {
    corners_.insert(corners_.end(), corners.begin(), corners.end());
  }
  // How far a corner of a polygon may lie from a line or plane it was rounded from (the band).
  double Rounding() const { return band_; }
  // How far a point of the other brush may lie from a plane without thickness and count as on
  // it.
  double Margin() const { return margin_; }
  // The entry turned to face along side.
  Plane Oriented(int entry, int side) const { return side < 0 ? planes_[entry].Flipped() : planes_[entry]; }

 private:
  // A polygon that Find put on an entry.
  struct Found {
    size_t entry;
    std::vector<Point> corners;
    double width;
  };

  // Whether polygons were found on entry e, all narrower than width and all within on of the
  // plane own.
  bool FoundOn(size_t e, const Plane& own, double on, double width) const;
  // Whether entry e may take the plane own of a polygon width wide.
  bool Refits(size_t e, const Plane& own, double width) const;
  // Whether a polygon with the plane own lies flush with entry e.
  bool Flush(size_t e, const Plane& own, const std::vector<Point>& corners) const;
  // Whether the polygon shares more than a sliver a fin wide with a polygon found on entry e.
  bool SharesArea(size_t e, const std::vector<Point>& corners) const;
  // Whether a corner lies on the entry within its band for another brush's corners.
  bool Holds(int entry, const Point& corner) const;
  // Moves *point to the spot nearer to met than *nearest where the entry across crosses the line
  // of a brush edge lying on both entries along0 and along1, when those face nearly one way.
  void CrossEdge(int along0, int along1, int across, const Point& met, Point* point, double* nearest) const;

  std::vector<Plane> planes_;
  std::vector<Found> found_;
  size_t sealed_ = 0;
  std::vector<Point> corners_;
  double band_;
  double margin_;
};
