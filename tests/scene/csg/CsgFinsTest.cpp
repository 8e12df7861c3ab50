#include "scene/csg/CsgFins.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/BrushShapes.h"

namespace {

// The rectangle x0..x1 by 0..1 at height z, facing up or down.
BrushPolygon Rectangle(float x0, float x1, float z, bool up) {
  return shapes::Polygon({Vector3(x0, 0, z), Vector3(x1, 0, z), Vector3(x1, 1, z), Vector3(x0, 1, z)},
                         Vector3(0, 0, up ? 1.0f : -1.0f));
}

double Area(const std::vector<BrushPolygon>& polygons) {
  double sum = 0;
  for (const BrushPolygon& p : polygons) {
    const Vector3 a = p.Position(0);
    for (int k = 1; k + 1 < p.VertexCount(); ++k) {
      const Vector3 n = (p.Position(k) - a).Cross(p.Position(k + 1) - a);
      sum += 0.5 * std::sqrt(Dot(n, n));
    }
  }
  return sum;
}

// A face put beside a floor 0..2 facing down, and how many polygons of what area a pass
// leaves of the two.
struct Case {
  const char* name;
  BrushPolygon over;
  size_t polygons;
  double area;
};

template <size_t N>
void ExpectLeft(const Case (&cases)[N], void (*pass)(std::vector<BrushPolygon>*)) {
  for (const Case& c : cases) {
    std::vector<BrushPolygon> polygons = {Rectangle(0, 2, 0, false), c.over};
    pass(&polygons);
    EXPECT_EQ(polygons.size(), c.polygons) << c.name;
    EXPECT_NEAR(Area(polygons), c.area, 1e-5) << c.name;
  }
}

// A floor facing down, with a face over part of it facing up: the shared part goes from both
// when the two lie within float rounding of one plane, and nothing changes when they lie
// apart or only touch along an edge. A strip of the face past the floor's edge goes with the
// shared part where it is narrower than a fin (eight roundings, one rounding being a step of
// float coordinates near 2). A face over part of the floor facing the same way keeps only what
// lies outside the floor.
TEST(CsgFins, SharedAreaOfOpposedFacesOnOnePlaneGoesFromBoth) {
  const float rounding = std::ldexp(1.0f, -22);
  const Case cases[] = {
      {"past the edge by seven roundings", Rectangle(1.5f, 2 + 7 * rounding, 0, true), 1, 1.5},
      {"past the edge by ten roundings", Rectangle(1.5f, 2 + 10 * rounding, 0, true), 2, 1.5},
      {"same corners", Rectangle(0, 2, 0, true), 0, 0},
      {"over half, a rounding above", Rectangle(0, 1, 3e-8f, true), 1, 1},
      {"over the middle", Rectangle(0.5f, 1.5f, 0, true), 2, 1},
      {"a thousandth above", Rectangle(0, 1, 1e-3f, true), 2, 3},
      {"facing the same way", Rectangle(0, 1, 0, false), 1, 2},
      {"facing the same way, half outside", Rectangle(1.5f, 2.5f, 0, false), 2, 2.5},
      {"touching along an edge", Rectangle(2, 3, 0, true), 2, 3},
  };
  ExpectLeft(cases, [](std::vector<BrushPolygon>* polygons) { CsgFins::Drop(polygons, CsgPlaneTable(4), 8); });
}

// A strip of face narrower than a fin, given as the half of a fin already left out: a face on it
// facing the other way loses what the two share, a strip as narrow all of it, and nothing
// changes where the face lies apart or faces the same way. The strip itself never comes back.
TEST(CsgFins, HalfOfAFinTakesWhatItSharesFromAnOpposedFace) {
  const float rounding = std::ldexp(1.0f, -22);
  const BrushPolygon strip = Rectangle(1, 1 + 3 * rounding, 0, true);
  const Case cases[] = {
      {"a strip as narrow", Rectangle(1, 1 + 3 * rounding, 0, false), 0, 0},
      {"a floor across it", Rectangle(0, 2, 0, false), 2, 2},
      {"a floor a thousandth below", Rectangle(0, 2, -1e-3f, false), 1, 2},
      {"a floor facing the same way", Rectangle(0, 2, 0, true), 1, 2},
  };
  for (const Case& c : cases) {
    std::vector<BrushPolygon> polygons = {c.over};
    CsgFins::Drop(&polygons, CsgPlaneTable(4), 8, {strip});
    EXPECT_EQ(polygons.size(), c.polygons) << c.name;
    EXPECT_NEAR(Area(polygons), c.area, 1e-5) << c.name;
  }
}

// A face added over part of the floor: where it lies wholly on the floor facing up, it goes
// and the floor keeps what lies outside it; where it reaches past the floor, faces the same
// way or lies apart, both stay as they are.
TEST(CsgFins, AddedFaceWhollyOnAnOpposedFaceGoesWithWhatItCovers) {
  const Case cases[] = {
      {"wholly on the floor", Rectangle(0.5f, 1.5f, 0, true), 2, 1},
      {"reaching past the floor", Rectangle(1.5f, 2.5f, 0, true), 2, 3},
      {"facing the same way", Rectangle(0.5f, 1.5f, 0, false), 2, 3},
      {"a thousandth above", Rectangle(0.5f, 1.5f, 1e-3f, true), 2, 3},
  };
  ExpectLeft(cases,
             [](std::vector<BrushPolygon>* polygons) { CsgFins::DropCovered(polygons, 1, CsgPlaneTable(4), 8); });
}

// The floor's edge bent inward by less than a rounding at a corner put into it near one end:
// a face added over the floor along that edge lies wholly on it, though the line of the short
// edge beside the corner, run on across the floor, passes a few hundred-thousandths inside.
TEST(CsgFins, AddedFaceAlongAnEdgeBentByARoundingLiesOnTheFace) {
  const float dent = 2e-7f;
  std::vector<BrushPolygon> polygons = {
      shapes::Polygon({Vector3(2, 1, 0), Vector3(0, 1, 0), Vector3(0, 0, 0), Vector3(0.02f, dent, 0), Vector3(2, 0, 0)},
                      Vector3(0, 0, -1)),
      shapes::Polygon({Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(2, 0.5f, 0)}, Vector3(0, 0, 1))};
  CsgFins::DropCovered(&polygons, 1, CsgPlaneTable(4), 8);
  for (const BrushPolygon& polygon : polygons) EXPECT_LT(polygon.normal.z, 0);
  EXPECT_NEAR(Area(polygons), 1.75, 1e-5);
}

// A face bent inward at a corner by a thousandth, and a smaller face facing the same way whose
// edge along the bent one bulges over it: run on past the corner, the line of the bent face's
// edge beyond it leaves part of the bulge in front, though that part lies on the bent face. What
// lies on the bent face goes from the smaller one, and only once.
TEST(CsgFins, FaceBulgingOverAFaceBentInwardKeepsOnlyWhatLiesOutsideIt) {
  std::vector<BrushPolygon> polygons = {
      shapes::Polygon({Vector3(2, 0, 0), Vector3(0, 0, 0), Vector3(0.001f, 1, 0), Vector3(0, 2, 0), Vector3(2, 2, 0)},
                      Vector3(0, 0, -1)),
      shapes::Polygon({Vector3(-1, 0, 0), Vector3(-1, 1, 0), Vector3(0.001f, 1, 0), Vector3(0.002f, 0.5f, 0),
                       Vector3(0, 0, 0)},
                      Vector3(0, 0, -1))};
  CsgFins::Drop(&polygons, CsgPlaneTable(4), 8);
  EXPECT_EQ(polygons.size(), 2u);
  EXPECT_NEAR(Area(polygons), 4.9995, 1e-5);
}

}  // namespace
