#include "scene/CsgPlaneTable.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
