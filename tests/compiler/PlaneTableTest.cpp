/*
 * Checks that ShareFacePlanes moves a thin strip lying just off a large wall onto the wall's exact
 * plane. It does so when the strip is lifted 0.0004 either way or faces backwards, and leaves it
 * alone at 0.0006. Each case links the two faces through the compiler, shares planes, compares
 * normals and vertex heights, then frees the records.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compiler/BspMath.h"
#include "compiler/PlaneTable.h"
#include "tests/compiler/CompiledTree.h"
#include "tests/compiler/SceneBuilder.h"

namespace {

using Point = SceneBuilder::Point;

// Returns centre + a·u + b·v + d·n: a and b place the point within the u–v plane, and d lifts it
// along n.
Point At(const Point& centre, const float u[3], float a, const float v[3], float b, const float n[3], float d) {
  Point p;
  for (size_t axis = 0; axis < 3; ++axis) p[axis] = centre[axis] + a * u[axis] + b * v[axis] + d * n[axis];
  return p;
}

}  // namespace

TEST(PlaneTable, FacesWithinHalfTheBandOfALargerFaceTakeItsPlane) {
  // A 20 x 20 wall on a turned plane, and beside it a strip a sixteenth wide lifted off that
  // plane by `lift`, facing the same way or the other way.
  float n[3] = {1, 2, 3}, u[3], v[3];
  const float up[3] = {0, 0, 1};
  // Orthonormal frame: u = up × n lies in the plane, and v = n × u is already unit because n and u
  // are perpendicular unit vectors.
  bspmath::Unit(n);
  bspmath::Cross(up, n, u);
  bspmath::Unit(u);
  bspmath::Cross(n, u, v);
  const Point centre = {37.5f, -12.25f, 80};
  struct Case {
    float lift;
    bool reversed;
    bool joins;
  } cases[] = {{0.0004f, false, true}, {-0.0004f, false, true}, {0.0004f, true, true}, {0.0006f, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.lift << (k.reversed ? " reversed" : ""));
    SceneBuilder scene;
    const Point normal = {n[0], n[1], n[2]}, back = {-n[0], -n[1], -n[2]};
    scene.AddPolygon({At(centre, u, -10, v, -10, n, 0), At(centre, u, 10, v, -10, n, 0), At(centre, u, 10, v, 10, n, 0),
                      At(centre, u, -10, v, 10, n, 0)},
                     normal);
    // The strip starts at the wall's edge u = 10, is 0.0625 wide and spans the wall's whole height
    // in v.
    const std::vector<Point> strip = {At(centre, u, 10, v, -10, n, k.lift), At(centre, u, 10.0625f, v, -10, n, k.lift),
                                      At(centre, u, 10.0625f, v, 10, n, k.lift), At(centre, u, 10, v, 10, n, k.lift)};
    scene.AddPolygon(strip, k.reversed ? back : normal);
    CompiledTree c;
    c.compiler.AllocateArrays();
    BspFace* wall = scene.MakeList(c.compiler);
    BspFace* piece = wall->next;
    // Kept so an unjoined strip can be checked for an unchanged normal.
    const float ownNormal[3] = {piece->normal[0], piece->normal[1], piece->normal[2]};
    PlaneTable().ShareFacePlanes(wall);
    const float sign = k.reversed ? -1.0f : 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
      // Exact equality: a joined strip takes the wall's normal component for component, negated
      // when reversed.
      EXPECT_EQ(piece->normal[axis], k.joins ? sign * wall->normal[axis] : ownNormal[axis]);
    }
    for (int i = 0; i < piece->vertexCount; ++i) {
      float offset[3];
      bspmath::Sub(piece->vertices[i].position, wall->vertices[0].position, offset);
      // Height of each strip vertex along the wall normal: 0 once joined, otherwise still the
      // lift.
      EXPECT_NEAR(bspmath::Dot(offset, wall->normal), k.joins ? 0 : k.lift, 2e-5f);
    }
    for (BspFace* face = wall; face;) {
      BspFace* next = face->next;
      BSPMemoryAllocate::DeleteFaceRecord(face);
      face = next;
    }
  }
}
