#pragma once
#include <vector>

#include "scene/BrushPolygon.h"

// Closes hairline cracks in a brush rebuilt by a CSG step. Where faces of several brushes
// lie nearly on one plane, one corner may be worked out from different planes on the two
// sides of an edge and land a little apart, leaving a crack no face covers. Only open edges
// (no edges running the other way along them) take part: every corner within the weld
// distance of an open edge's end moves onto it (one on no open edge only along its faces, within
// the rounding of float coordinates; an end that only sticks out past faces closing each other
// goes back onto their corner instead, a needle's tip before any face goes),
// the ends that the open parts reach first and the far ends of open edges only where edges
// are left open, taking only corners of open edges, and only those that every corner of an open
// edge near them reaches along its faces; an end lying that close beside the open part of an
// open edge, or a corner where that part meets edges closing the rest, is put into that edge;
// where the part between two corners put in is still open and no longer than the weld distance,
// those two are made one if that closes every edge. No corner moves by more than the weld
// distance. A face that left edges open goes first where every edge is closed without it, and so
// does one narrower than the closing distance that lies as a second layer over faces that close
// each other and face its way, or along whose other side runs a face closing one of its sides (it
// lies over that face, or hangs on past the face's seam). Faces that left edges open, none of
// them the only one closing an edge, go together where every edge is closed without them.
// Otherwise a brush whose edges are all closed is left exactly as it is.
class CsgWeld {
 public:
  // Welds within tolerance; an edge is closed where edges run the other way along it within
  // on of its line. False when every edge was closed.
  static bool Close(std::vector<BrushPolygon>* polygons, double tolerance, double on);
};
