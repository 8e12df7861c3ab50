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

}  // namespace
