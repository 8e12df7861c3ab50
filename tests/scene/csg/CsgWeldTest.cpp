#include "scene/csg/CsgWeld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "scene/csg/CsgEdges.h"
#include "tests/scene/BrushShapes.h"
#include "tests/scene/SolidJudge.h"

namespace {

constexpr double kWeld = 3e-4;
constexpr double kClosed = 1e-4;

// Whether every corner of a lies within distance of a corner of b.
bool Near(const std::vector<BrushPolygon>& a, const std::vector<BrushPolygon>& b, double distance) {
  for (const BrushPolygon& p : a)
    for (int i = 0; i < p.VertexCount(); ++i) {
      bool found = false;
      for (const BrushPolygon& q : b)
        for (int k = 0; k < q.VertexCount(); ++k) {
          const Vector3 d = p.Position(i) - q.Position(k);
          found = found || Dot(d, d) <= distance * distance;
        }
      if (!found) return false;
    }
  return true;
}

bool SameBytes(const std::vector<BrushPolygon>& a, const std::vector<BrushPolygon>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].vertices.size() != b[i].vertices.size() ||
        std::memcmp(a[i].vertices.data(), b[i].vertices.data(), a[i].vertices.size() * sizeof(BspVertex)) != 0)
      return false;
  return true;
}

// The unit box with its top face replaced by two halves split at x = 0.5, the split corners
// at height z.
std::vector<BrushPolygon> SplitTop(float z) {
  std::vector<BrushPolygon> box = shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
  std::erase_if(box, [](const BrushPolygon& p) { return p.normal.z > 0.5f; });
  const Vector3 up(0, 0, 1);
  box.push_back(shapes::Polygon({Vector3(0, 0, 1), Vector3(0.5f, 0, z), Vector3(0.5f, 1, z), Vector3(0, 1, 1)}, up));
  box.push_back(shapes::Polygon({Vector3(0.5f, 0, z), Vector3(1, 0, 1), Vector3(1, 1, 1), Vector3(0.5f, 1, z)}, up));
  return box;
}

// The unit box with the corner (1, 1, 1) of its top face alone raised to height z.
std::vector<BrushPolygon> RaisedCorner(float z) {
  std::vector<BrushPolygon> box = shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
  for (BrushPolygon& p : box)
    for (int i = 0; i < p.VertexCount(); ++i)
      if (p.normal.z > 0.5f && p.Position(i).x == 1 && p.Position(i).y == 1) p.SetPosition(i, Vector3(1, 1, z));
  return box;
}

// A closed box is left byte for byte, T-junctions and all; a crack narrower than the weld
// distance closes, at a corner put apart or at a corner beside a neighbour's edge, moving no
// corner farther than that; a wider crack is left as it is.
TEST(CsgWeld, ClosesOnlyCracksNarrowerThanTheWeld) {
  struct Case {
    const char* name;
    std::vector<BrushPolygon> polygons;
    bool unchanged;
  };
  const Case cases[] = {
      {"closed box", shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 1)), true},
      {"T-junction on the line", SplitTop(1), true},
      {"corner apart", RaisedCorner(1.0002f), false},
      {"corner beside an edge", SplitTop(1.0002f), false},
      {"crack wider than the weld", RaisedCorner(1.001f), true},
  };
  for (const Case& c : cases) {
    std::vector<BrushPolygon> polygons = c.polygons;
    CsgWeld::Close(&polygons, kWeld, kClosed);
    EXPECT_EQ(SameBytes(polygons, c.polygons), c.unchanged) << c.name;
    EXPECT_TRUE(Near(polygons, c.polygons, kWeld)) << c.name;
    if (!c.unchanged) {
      EXPECT_TRUE(solid::Judge(polygons, 1).Closed()) << c.name << ": " << solid::Judge(polygons, 1).Describe();
    }
  }
}

// The unit box with its wall at x = 0 cut along a line from (0, 0, lift) to the far bottom
// corner: a sliver under the line and the rest of the wall above it, whose far corner stands
// gap above the sliver's, leaving a crack there.
std::vector<BrushPolygon> CutWall(float lift, float gap) {
  std::vector<BrushPolygon> box = shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
  std::erase_if(box, [](const BrushPolygon& p) { return p.normal.x < -0.5f; });
  const Vector3 out(-1, 0, 0);
  box.push_back(shapes::Polygon({Vector3(0, 0, 0), Vector3(0, 0, lift), Vector3(0, 1, 0)}, out));
  box.push_back(shapes::Polygon({Vector3(0, 0, lift), Vector3(0, 0, 1), Vector3(0, 1, 1), Vector3(0, 1, gap)}, out));
  return box;
}

// The crack at the far end of the cut closes; the box's bottom corner lies within the weld of
// the near end of the cut, which borders no crack, and stays where it is: lifted, it would
// tilt the floor.
TEST(CsgWeld, LeavesCornersBorderingNoCrackOnTheirFaces) {
  std::vector<BrushPolygon> polygons = CutWall(2.8e-4f, 2e-4f);
  CsgWeld::Close(&polygons, kWeld, kClosed);
  EXPECT_TRUE(solid::Judge(polygons, 1).Closed()) << solid::Judge(polygons, 1).Describe();
  for (const BrushPolygon& p : polygons)
    for (int i = 0; i < p.VertexCount() && p.normal.z < -0.5f; ++i) EXPECT_EQ(p.Position(i).z, 0) << i;
}

// A wedge thickness high at its end cap (y = 0), thinning to an edge at y = 1, past which its
// top runs on by apart and its floor by twice that.
std::vector<BrushPolygon> WedgeWithCrackedTip(float thickness, float apart) {
  const float t = thickness, d = apart;
  return {
      shapes::Polygon({Vector3(0, 0, 0), Vector3(0, 1 + 2 * d, 0), Vector3(1, 1 + 2 * d, 0), Vector3(1, 0, 0)},
                      Vector3(0, 0, -1)),
      shapes::Polygon({Vector3(0, 0, t), Vector3(1, 0, t), Vector3(1, 1 + d, 0), Vector3(0, 1 + d, 0)},
                      Vector3(0, 0, 1)),
      shapes::Polygon({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 0, t), Vector3(0, 0, t)}, Vector3(0, -1, 0)),
      shapes::Polygon({Vector3(0, 0, 0), Vector3(0, 0, t), Vector3(0, 1, 0)}, Vector3(-1, 0, 0)),
      shapes::Polygon({Vector3(1, 0, 0), Vector3(1, 0, t), Vector3(1, 1, 0)}, Vector3(1, 0, 0)),
  };
}

// The crack at the wedge's thin tip closes there; the end cap's corners, ends of the same open
// edges within the weld of each other, stay apart: made one, they would crush the wedge.
TEST(CsgWeld, ClosesACrackAtItsOwnEndsBeforeTheFarEndsOfItsEdges) {
  const float thickness = 2e-4f;
  std::vector<BrushPolygon> polygons = WedgeWithCrackedTip(thickness, 1.2e-4f);
  CsgWeld::Close(&polygons, kWeld, kClosed);
  EXPECT_TRUE(solid::Judge(polygons, 1).Closed()) << solid::Judge(polygons, 1).Describe();
  float capTop = 0;
  for (const BrushPolygon& p : polygons)
    for (int i = 0; i < p.VertexCount() && p.normal.y < -0.5f; ++i) capTop = std::max(capTop, p.Position(i).z);
  EXPECT_EQ(capTop, thickness);
}

// A wedge thickness high at its end cap (y = 0), thinning to an edge at y = 1, its floor and top
// each cut in two along a line from (0, 0.0004) to the cap's far corner. The cut through the
// floor is worked out twice: the triangle by the cap ends it 0.0003 short of that corner, while
// the rest of the floor runs it a rounding past the cap, so that the last 0.0003 of the cap's
// floor edge counts as open, no edge running close along it all the way.
std::vector<BrushPolygon> WedgeWithCutFloor(float thickness) {
  const float t = thickness, cut = 4e-4f, top = t * (1 - cut);
  const Vector3 down(0, 0, -1), up(0, 0, 1);
  return {
      shapes::Polygon({Vector3(0, 0, 0), Vector3(0, cut, 0), Vector3(0.9997f, 0, 0)}, down),
      shapes::Polygon({Vector3(0, cut, 0), Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, -1.2e-7f, 0)}, down),
      shapes::Polygon({Vector3(0, 0, t), Vector3(1, 0, t), Vector3(0, cut, top)}, up),
      shapes::Polygon({Vector3(1, 0, t), Vector3(1, 1, 0), Vector3(0, 1, 0), Vector3(0, cut, top)}, up),
      shapes::Polygon({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 0, t), Vector3(0, 0, t)}, Vector3(0, -1, 0)),
      shapes::Polygon({Vector3(0, 0, 0), Vector3(0, 0, t), Vector3(0, 1, 0)}, Vector3(-1, 0, 0)),
      shapes::Polygon({Vector3(1, 0, 0), Vector3(1, 0, t), Vector3(1, 1, 0)}, Vector3(1, 0, 0)),
  };
}

// The cap's top corner lies on no open edge, within the closing distance of the floor's
// corner under it at the end of the open part: it stays where it is in all four faces it
// belongs to, and the wedge keeps its thickness. Moved down onto that corner, it would leave the top's plane by less than the
// closing distance but crush the wedge's thick end, its top lying on its floor as a sheet.
TEST(CsgWeld, LeavesTheThickEndOfAWedgeThinnerThanTheClosingDistance) {
  const float thickness = 3e-5f;
  std::vector<BrushPolygon> polygons = WedgeWithCutFloor(thickness);
  ASSERT_FALSE(CsgEdges::Open(CsgEdges::Of(polygons), kClosed).empty());
  CsgWeld::Close(&polygons, kWeld, kClosed);
  const solid::Verdict v = solid::Judge(polygons, 0.5 * thickness);
  EXPECT_TRUE(v.Oriented()) << v.Describe();
  int thickEnd = 0;
  for (const BrushPolygon& p : polygons)
    for (int i = 0; i < p.VertexCount(); ++i)
      thickEnd += p.Position(i).x == 1 && p.Position(i).y == 0 && p.Position(i).z == thickness;
  EXPECT_EQ(thickEnd, 4);
}

// A needle lying over the seam of the split top, whose halves close each other, folds over
// one of them and goes; the sides of a slab thinner than the closing distance are needles too,
// but stand between faces turned away from them, and stay.
TEST(CsgWeld, DropsANeedleLayeredOverASeamButNotTheSideOfASlab) {
  const std::vector<BrushPolygon> split = SplitTop(1);
  std::vector<BrushPolygon> layered = split;
  layered.push_back(
      shapes::Polygon({Vector3(0.5f, 0.2f, 1), Vector3(0.50005f, 0.8f, 1), Vector3(0.5f, 0.8f, 1)}, Vector3(0, 0, 1)));
  CsgWeld::Close(&layered, kWeld, kClosed);
  EXPECT_TRUE(SameBytes(layered, split));
  const std::vector<BrushPolygon> slab = shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 0.00005f));
  std::vector<BrushPolygon> after = slab;
  CsgWeld::Close(&after, kWeld, kClosed);
  EXPECT_TRUE(SameBytes(after, slab));
}

// A needle along the seam of the split top that lies over the right half for the seam's whole
// length, its ends on the walls' edges: the right half's edge closing its far side runs along its
// near side, and it goes. A strip as narrow between two parts of the top, each of whose edges
// runs along the side it closes, is part of the top and stays.
TEST(CsgWeld, DropsANeedleLyingOverAFaceButNotAStripBetweenTwo) {
  const float w = 5e-5f;
  const Vector3 up(0, 0, 1);
  const std::vector<BrushPolygon> split = SplitTop(1);
  std::vector<BrushPolygon> over = split;
  over.push_back(shapes::Polygon(
      {Vector3(0.5f, 0, 1), Vector3(0.5f + w, 0, 1), Vector3(0.5f + w, 1, 1), Vector3(0.5f, 1, 1)}, up));
  CsgWeld::Close(&over, kWeld, kClosed);
  EXPECT_TRUE(SameBytes(over, split));
  std::vector<BrushPolygon> strip = split;
  strip.back() = shapes::Polygon(
      {Vector3(0.5f + w, 0, 1), Vector3(1, 0, 1), Vector3(1, 1, 1), Vector3(0.5f + w, 1, 1)}, up);
  strip.push_back(shapes::Polygon(
      {Vector3(0.5f, 0, 1), Vector3(0.5f + w, 0, 1), Vector3(0.5f + w, 1, 1), Vector3(0.5f, 1, 1)}, up));
  std::vector<BrushPolygon> after = strip;
  CsgWeld::Close(&after, kWeld, kClosed);
  EXPECT_TRUE(SameBytes(after, strip));
}

// A wedge five hundred-thousandths thick whose end cap runs on along its floor's edge past its
// tip by 0.004, more than the weld can close: the brush is closed without the cap, the wedge's
// open end being narrower than the closing distance, and the cap goes rather than the corners
// within the weld of its open part being made one, crushing the wedge.
TEST(CsgWeld, DropsANeedleWhereTheBrushIsClosedWithoutIt) {
  const float t = 5e-5f;
  const std::vector<BrushPolygon> wedge = WedgeWithCrackedTip(t, 0);
  std::vector<BrushPolygon> withoutCap = wedge;
  withoutCap.erase(withoutCap.begin() + 3);
  std::vector<BrushPolygon> polygons = wedge;
  polygons[3] = shapes::Polygon({Vector3(0, 0, 0), Vector3(0, 0, t), Vector3(0, 1.004f, 0)}, Vector3(-1, 0, 0));
  EXPECT_TRUE(CsgWeld::Close(&polygons, kWeld, kClosed));
  EXPECT_TRUE(SameBytes(polygons, withoutCap));
  EXPECT_TRUE(solid::Judge(polygons, 0.5 * t).Closed()) << solid::Judge(polygons, 0.5 * t).Describe();
}

}  // namespace
