#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "scene/BrushPolygon.h"

// Judges a brush's surface with double-precision geometry of its own, independent of the CSG
// code: whether it is closed, what volume it holds, whether every face points out of the
// solid, and what volume convex solids share.
namespace solid {

struct Point {
  double x = 0, y = 0, z = 0;
};
// A convex face, its corners in order (counter-clockwise seen from the front).
using Face = std::vector<Point>;
using Surface = std::vector<Face>;

Surface FromPolygons(const std::vector<BrushPolygon>& polygons);

// The total length of edges that no edge running the other way covers within tolerance;
// edges are matched piecewise, so T-junctions count as closed.
double UnmatchedEdgeLength(const Surface& surface, double tolerance);
// The signed volume enclosed (positive for outward faces).
double Volume(const Surface& surface);
double Area(const Surface& surface);
// The area of faces that do not have the solid just behind them and empty space just in
// front (faces turned inward, left inside the solid or standing outside it).
double MisorientedArea(const Surface& surface);
// The volume common to the convex solids.
double SharedVolume(const std::vector<const Surface*>& solids);

// The verdict on one result: closed within 1e-4, volume within 1e-4 of its area of the
// expected one, every face pointing out, and where the expected area is known, the area within
// 1e-4 of its size of that one (a sheet of two faces over each other encloses next to nothing,
// but its area counts twice).
struct Verdict {
  double unmatched = 0;
  double volume = 0;
  double volumeError = 0;
  double area = 0;
  double areaError = 0;  // NaN where the expected area is not known
  double misoriented = 0;

  bool Closed() const { return unmatched == 0; }
  bool VolumeRight() const;
  bool AreaRight() const;
  bool Oriented() const { return misoriented == 0; }
  bool Sound() const { return Closed() && VolumeRight() && AreaRight() && Oriented(); }
  std::string Describe() const;
};
Verdict Judge(const std::vector<BrushPolygon>& polygons, double expectedVolume, double expectedArea = NAN);

}  // namespace solid
