#include "scene/csg/CsgPlaneTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>

namespace {

using Point = CsgPlaneTable::Point;

// Two pieces of one turned side of a box, as an earlier step left them rounded to float: a strip
// seven ten-thousandths wide along its edge, whose own plane the rounding of its corners turns by
// four ten-thousandths, and a wide piece beside it.
const std::vector<Point> kStrip = {{0, -2.49661732, 1.4974649},
                                   {0.000702079386, -2.49661684, 1.49746501},
                                   {8.97008358e-05, -2.50278568, 5.99746084},
                                   {0, -2.50278568, 5.99746084}};
const std::vector<Point> kWide = {{0, -2.49662066, 1.49999988},
                                  {0, -2.50004768, 4},
                                  {-2.99963856, -2.50064135, 4},
                                  {-2.99929833, -2.49721432, 1.49999988}};

// Found first, the strip makes an entry that the wide piece, found next for the same tree, lies
// a thousandth off at its far end: the entry takes the wide piece's plane, which holds the strip
// too. An entry made for a tree built before stays as it is.
TEST(CsgPlaneTable, NarrowPieceOfAFaceTakesThePlaneOfAWidePieceFoundAfterIt) {
  struct Case {
    const char* name;
    bool sealedBetween;
    bool shared;
  };
  for (const Case& c : {Case{"one tree", false, true}, Case{"an earlier tree's entry", true, false}}) {
    CsgPlaneTable table(6);
    int side = 0;
    const int strip = table.Find(kStrip, &side);
    if (c.sealedBetween) table.Seal();
    const int wide = table.Find(kWide, &side);
    EXPECT_EQ(strip == wide, c.shared) << c.name;
    EXPECT_EQ(side, 1) << c.name;
    const CsgPlaneTable::Plane& entry = table.Entry(strip);
    for (const Point& p : kStrip) EXPECT_LE(std::fabs(entry.Distance(p)), table.OnPlane(entry, true)) << c.name;
    if (!c.shared) continue;
    for (const Point& p : kWide) EXPECT_LE(std::fabs(entry.Distance(p)), table.OnPlane(entry, true)) << c.name;
  }
}

// A box's side turned three ten-thousandths about a level axis, as a chain of unions left it: a
// narrow piece of it above a wide one, each plane turned slightly by the rounding of its corners,
// and the face of another box standing upright against its lower edge, the two crossing at a
// shallow angle. The next box's front face crosses both.
const std::vector<Point> kNarrowTop = {{2.00027966, 2, 2.00328088},
                                       {2.00041819, 2, 2.50041819},
                                       {2.00041819, 2.99961257, 2.50041819},
                                       {2.00027966, 2.99962401, 2.003304}};
const std::vector<Point> kWideSide = {{2, 2, 1.00043178},
                                      {2.00027966, 2, 2.00328088},
                                      {2.00027966, 7, 2.00339675},
                                      {2, 7, 1.00048971}};
const std::vector<Point> kUpright = {{2, 6.99252415, 1.00048959},
                                     {2, 6.99033833, 1.51068914},
                                     {2, 1.99038434, 1.48926961},
                                     {2, 1.99247849, 1.00043166}};
const std::vector<Point> kFront = {{0.5, 2.0045507, 0.98213732},
                                   {5.5, 2.0045507, 0.98213732},
                                   {5.5, 1.99560928, 1.98209739},
                                   {0.5, 1.99560928, 1.98209739}};

// The wide piece lies within the rounding of the narrow piece's entry, yet the entry takes the
// wide piece's plane: kept, its shallow crossing with the upright face would lie a thousandth
// below the edge the two faces share, and so would the corner where the front face's cut along
// the upright face meets it.
TEST(CsgPlaneTable, WidePieceWithinTheRoundingOfANarrowPiecesEntryGivesItItsPlane) {
  CsgPlaneTable table(7);
  int side = 0;
  const int wall = table.Find(kNarrowTop, &side);
  EXPECT_EQ(table.Find(kWideSide, &side), wall);
  const int upright = table.Find(kUpright, &side);
  const int front = table.Find(kFront, &side);
  ASSERT_NE(upright, wall);
  CsgPlaneTable::Point met;
  ASSERT_TRUE(table.Meet(wall, upright, front, &met));
  // The shared edge runs from z 1.00043178 at y 2 to z 1.00048971 at y 7.
  const double edge = 1.00043178 + (met[1] - 2) / 5 * (1.00048971 - 1.00043178);
  EXPECT_NEAR(met[2], edge, 2e-5);
  for (const Point& p : kNarrowTop)
    EXPECT_LE(std::fabs(table.Entry(wall).Distance(p)), table.OnPlane(table.Entry(wall), true));
}

// The side of a box and the side of a tool turned from it by five hundred-thousandths, crossing
// it a ten-thousandth above the box's floor, whose edge lies on the tool's plane within a rounding.
const std::vector<Point> kBoxSide = {{-90, -92, 89.5}, {-90, -87.5, 89.5}, {-90, -87.5, 91.5}, {-90, -92, 91.5}};
const std::vector<Point> kToolSide = {{-89.9999466, -91, 88.5000916},
                                      {-89.9999466, -86.5, 88.5000916},
                                      {-90.0000534, -86.5, 90.5000916},
                                      {-90.0000534, -91, 90.5000916}};

// The end of the tool at y, upright on the box's side.
std::vector<Point> ToolEnd(double y) {
  return {{-93.4999466, y, 88.4999008}, {-89.9999466, y, 88.5000916}, {-90.0000534, y, 90.5000916},
          {-93.5000534, y, 90.4999008}};
}

// Each end of the tool cuts the two sides on the line of the box's floor edge, not where the
// planes of the sides cross: cut there, the tool's side would stop short of the floor while the
// box's side, on the tool's plane along that edge, stays whole, and the strip between would be
// open. The far end lies past the box's edge, and meets them on its line all the same: a cut
// bent at the edge's end would part the tool's side from its pieces cut at the edge.
TEST(CsgPlaneTable, ShallowCrossingAlongABrushEdgeMeetsOnTheEdgesLine) {
  for (const double y : {-91.0, -86.5}) {
    CsgPlaneTable table(96);
    table.AddCorners(kBoxSide);
    int side = 0;
    const int box = table.Find(kBoxSide, &side);
    const int tool = table.Find(kToolSide, &side);
    const int end = table.Find(ToolEnd(y), &side);
    ASSERT_NE(box, tool);
    Point met;
    ASSERT_TRUE(table.Meet(box, tool, end, &met));
    EXPECT_NEAR(met[0], -90, 1e-6) << y;
    EXPECT_NEAR(met[1], y, 1e-6) << y;
    EXPECT_NEAR(met[2], 89.5, 1e-6) << y;
  }
}

// The side of a box and the side of a tool flush with it, both turned the same small way. The
// box's side is the shorter, its plane turned by the rounding of its corners: the tool's far
// corners lie off it by 1.4 roundings where the tool's side is 2.4 times as long, and by 4.4 where it
// is three and a half times as long, outside its band but within a fin's width. On entries of
// their own, the box's side would lie just outside the tool and the tool's side just inside the
// box, and a carve would keep both as a sheet where the removed slab was. A face a thousandth off
// the box's side at its far end keeps an entry of its own, and so does a flush face whose far
// corners lie 6.4 roundings off it but which shares no area with it: no sheet can form there,
// and cut along the box's plane, its neighbours would end off its own edges.
TEST(CsgPlaneTable, AFaceFlushWithAFaceOfATreeBuiltBeforeWithinAFinsWidthSharesItsEntry) {
  // Corners as they are stored, in float.
  const auto stored = [](std::vector<std::array<float, 3>> corners) {
    std::vector<Point> out;
    for (const auto& c : corners) out.push_back({c[0], c[1], c[2]});
    return out;
  };
  const std::vector<Point> boxSide = stored({{3.25f, -6.9940211f, -5.75298691f},
                                             {4.75f, -6.9940211f, -5.75298691f},
                                             {4.75f, -6.99568163f, -3.25298762f},
                                             {3.25f, -6.99568163f, -3.25298762f}});
  const std::vector<Point> toolSide = stored({{2, -6.9940211f, -5.75298691f},
                                              {5, -6.9940211f, -5.75298691f},
                                              {5, -6.99800637f, 0.247011706f},
                                              {2, -6.99800637f, 0.247011706f}});
  std::vector<Point> offSide = toolSide;
  for (Point& p : offSide) p[1] -= 1e-3 * (p[2] + 5.75298691) / 6;
  const std::vector<Point> shortEnd = stored({{5.5009923f, -2.49781561f, -1.5f},
                                              {5.50059557f, -1.49781573f, -1.5f},
                                              {5.50059557f, -1.49781573f, 1},
                                              {5.5009923f, -2.49781561f, 1}});
  const std::vector<Point> longEnd = stored({{5.5009923f, -2.49781561f, -0.5f},
                                             {5.49960232f, 1.00218415f, -0.5f},
                                             {5.49960232f, 1.00218415f, 1},
                                             {5.5009923f, -2.49781561f, 1}});
  const std::vector<Point> apartSide = stored({{4.50605345f, 1.4817158f, 0},
                                               {4.51011419f, 2.48170757f, 0},
                                               {4.51011419f, 2.48170757f, 2.5f},
                                               {4.50605345f, 1.4817158f, 2.5f}});
  const std::vector<Point> farSide = stored({{4.48372126f, -4.01823902f, 0.5f},
                                             {4.49996281f, -0.0182718802f, 0.5f},
                                             {4.49996281f, -0.0182718802f, 5},
                                             {4.48372126f, -4.01823902f, 5}});
  for (const auto& [name, magnitude, first, other, shared] :
       {std::tuple{"flush", 7.0, boxSide, toolSide, true}, std::tuple{"a thousandth off", 7.0, boxSide, offSide, false},
        std::tuple{"flush, 3.5 times as long", 5.5009923, shortEnd, longEnd, true},
        std::tuple{"flush, far past and apart", 5.0, apartSide, farSide, false}}) {
    CsgPlaneTable table(magnitude);
    int side = 0;
    const int box = table.Find(first, &side);
    table.Seal();
    EXPECT_EQ(table.Find(other, &side) == box, shared) << name;
    EXPECT_EQ(side, 1) << name;
  }
}

}  // namespace
