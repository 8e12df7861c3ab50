#include "scene/csg/CsgHoles.h"

#include <gtest/gtest.h>

#include <cstring>

#include "scene/csg/CsgEdges.h"
#include "tests/scene/BrushShapes.h"
#include "tests/scene/SolidJudge.h"

namespace {

constexpr double kGap = 1e-3;
constexpr double kClosed = 1e-4;

BrushPolygon Face(std::initializer_list<Vector3> corners) {
  BrushPolygon polygon;
  for (const Vector3& c : corners) polygon.vertices.push_back(BspVertex{{c.x, c.y, c.z}, 0xffffffff, {0, 0}, {0, 0}});
  polygon.normal = polygon.ComputeNormal();
  return polygon;
}

// The unit box with its top face replaced by the given pieces.
std::vector<BrushPolygon> WithTop(std::initializer_list<BrushPolygon> top) {
  std::vector<BrushPolygon> box = shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
  std::erase_if(box, [](const BrushPolygon& p) { return p.normal.z > 0.5f; });
  box.insert(box.end(), top);
  return box;
}

// The top's left part up to x = 0.5 and its right part from x = from, their far corners at
// x = 0.5 and x = far.
std::vector<BrushPolygon> SplitTop(float from, float far) {
  return WithTop({Face({{0, 0, 1}, {0.5f, 0, 1}, {0.5f, 1, 1}, {0, 1, 1}}),
                  Face({{from, 0, 1}, {1, 0, 1}, {1, 1, 1}, {far, 1, 1}})});
}

std::vector<BrushPolygon> Plus(std::vector<BrushPolygon> brush, const BrushPolygon& face) {
  brush.push_back(face);
  return brush;
}

double Unmatched(const std::vector<BrushPolygon>& polygons) {
  return solid::UnmatchedEdgeLength(solid::FromPolygons(polygons), kClosed);
}

// Holes of a few kinds, each covered or pressed shut with the volume kept.
TEST(CsgHolesTest, HolesAreClosedAndTheVolumeKept) {
  const struct {
    const char* name;
    std::vector<BrushPolygon> brush;
  } cases[] = {
      // a strip four ten-thousandths wide between the halves, its ends inside the side faces' edges
      {"strip", SplitTop(0.5004f, 0.5004f)},
      // a sliver whose far corners lie five ten-thousandths apart: made one
      {"near corners", SplitTop(0.5f, 0.5005f)},
      // a sliver whose far corners lie two thousandths apart along the back face's edge: covered
      {"far corners", SplitTop(0.5f, 0.502f)},
      // a face standing on its own outside the box: dropped
      {"loose face", Plus(shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 1)),
                          Face({{2, 0, 0}, {3, 0, 0}, {3, 1, 0}}))},
  };
  for (const auto& c : cases) {
    std::vector<BrushPolygon> brush = c.brush;
    ASSERT_GT(Unmatched(brush), 0) << c.name;
    CsgHoles::Cover(&brush, kGap, kClosed);
    const solid::Verdict v = solid::Judge(brush, 1.0);
    EXPECT_TRUE(v.Sound()) << c.name << ": " << v.Describe();
    EXPECT_NEAR(v.volume, 1.0, 1e-3) << c.name;
  }
}

TEST(CsgHolesTest, ClosedBrushAndWideHolesStayAsTheyAre) {
  const std::vector<BrushPolygon> closed = shapes::Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
  // A face missing whole is no sliver.
  std::vector<BrushPolygon> wide = SplitTop(0.5f, 0.502f);
  std::erase_if(wide, [](const BrushPolygon& p) { return p.normal.y > 0.5f; });
  for (const std::vector<BrushPolygon>& brush : {closed, wide}) {
    std::vector<BrushPolygon> after = brush;
    CsgHoles::Cover(&after, kGap, kClosed);
    ASSERT_EQ(after.size(), brush.size());
    for (size_t i = 0; i < brush.size(); ++i)
      EXPECT_EQ(0, std::memcmp(after[i].vertices.data(), brush[i].vertices.data(),
                               brush[i].vertices.size() * sizeof(BspVertex)));
  }
}

// The edges of a sliver lie within the closing distance of each other, but a face cannot
// close its own edges.
TEST(CsgHolesTest, AFacesOwnEdgesCloseNone) {
  const std::vector<BrushPolygon> sliver = {Face({{0, 0, 0}, {1, 0, 0}, {0.5f, 0.00001f, 0}})};
  EXPECT_EQ(CsgEdges::Open(CsgEdges::Of(sliver), kClosed).size(), 3u);
}

}  // namespace
