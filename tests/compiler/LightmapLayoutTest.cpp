#include "compiler/LightmapLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::vector<Vector3> Square(int axis, float at) {
  std::vector<Vector3> points;
  const float corners[4][2] = {{0, 0}, {8, 0}, {8, 4}, {0, 4}};
  for (const auto& c : corners) {
    float p[3];
    p[axis] = at;
    p[(axis + 1) % 3] = c[0];
    p[(axis + 2) % 3] = c[1];
    points.emplace_back(p[0], p[1], p[2]);
  }
  return points;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST(LightmapLayout, ProjectionAxisTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vector3 normal;
    int axis;
  } cases[] = {
      {{1, 0, 0}, 0},
      {{-1, 0, 0}, 0},
      {{0, 1, 0}, 1},
      {{0, 0, -1}, 2},
      {{0.6f, 0.6f, 0.5292f}, 2},  // |x| = |y|: falls to z
      {{0.7071f, 0.7071f, 0}, 0},  // the 45-degree wall: z is zero, so the largest, x
      {{0, 0.7071f, 0.7071f}, 2},
      {{nan, nan, nan}, 0},
      {{0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LightmapLayout::ChooseAxis(c.normal), c.axis) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
  }
}

TEST(LightmapLayout, WallsAndFloorsProjectOnTheirPlanes) {
  // A wall facing +x spans z 0..4 (u) and y 0..8 (v, top row first).
  LightmapLayout wall(Square(0, 3), Vector3(1, 0, 0));
  float u, v;
  wall.Project(Vector3(3, 8, 4), &u, &v);
  EXPECT_FLOAT_EQ(u, 1);
  EXPECT_FLOAT_EQ(v, 0);
  wall.Project(Vector3(3, 0, 1), &u, &v);
  EXPECT_FLOAT_EQ(u, 0.25f);
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_FLOAT_EQ(wall.Corner(0).x, 3);
  EXPECT_FLOAT_EQ(wall.Corner(0).y, 8);

  // A floor facing +y: u along x, v along z.
  LightmapLayout floor(Square(1, -2), Vector3(0, 1, 0));
  EXPECT_EQ(floor.Axis(), 1);
  floor.Project(Vector3(4, -2, 8), &u, &v);
  EXPECT_FLOAT_EQ(u, 1);
  EXPECT_FLOAT_EQ(v, 1);
  const Vector3 middle = floor.Sample(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(middle.x, 2);
  EXPECT_FLOAT_EQ(middle.y, -2);
  EXPECT_FLOAT_EQ(middle.z, 4);
}

TEST(LightmapLayout, CornersAreTruncatedToWholeNumbers) {
  // A wall facing +z at z = 2.75: the corners' z is truncated to 2.
  LightmapLayout wall(Square(2, 2.75f), Vector3(0, 0, 1));
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(wall.Corner(i).z, 2);
}

TEST(LightmapLayout, DegenerateFacesGiveFiniteValues) {
  // The 45-degree wall and a face of zero extent along v.
  const std::vector<Vector3> diagonal = {{0, 0, 0}, {4, 4, 0}, {4, 4, 3}, {0, 0, 3}};
  LightmapLayout wall(diagonal, Vector3(0.7071f, -0.7071f, 0));
  const std::vector<Vector3> sliver = {{0, 1, 0}, {5, 1, 0}, {2, 1, 0}};
  LightmapLayout flat(sliver, Vector3(0, 0, 1));
  for (const LightmapLayout* layout : {&wall, &flat}) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Finite(layout->Corner(i)));
  }
  float u, v;
  flat.Project(Vector3(5, 1, 0), &u, &v);
  EXPECT_FLOAT_EQ(u, 1);
  EXPECT_EQ(v, 0);
}

TEST(LightmapLayout, BakedFaceWithoutLightIsBlack) {
  LightmapLayout floor(Square(1, 0), Vector3(0, 1, 0));
  std::vector<uint32_t> texels(16 * 16, 0x12345678);
  floor.BakeFace(reinterpret_cast<uint8_t*>(texels.data()), 64, 16, [](const Vector3&) { return 0xFF000000u; });
  for (uint32_t texel : texels) ASSERT_EQ(texel, 0xFF000000u);
}

TEST(LightmapLayout, BordersCopyOutwardAndTheBlurFiltersInPlace) {
  // 6 x 6 with one bright texel at (2, 2): the blur reads texels above and to the left
  // already filtered.
  std::vector<uint32_t> texels(36, 0xFF000000u);
  texels[2 * 6 + 2] = 0xFF5A5A5Au;  // 90 per channel
  const int32_t ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  LightmapLayout::Blur(24, reinterpret_cast<uint8_t*>(texels.data()), 6, 6, ones, 9);
  EXPECT_EQ(texels[2 * 6 + 2], 0xFF0A0A0Au);
  EXPECT_EQ(texels[2 * 6 + 3], 0xFF010101u);
  EXPECT_EQ(texels[3 * 6 + 3], 0xFF010101u);
  EXPECT_EQ(texels[1 * 6 + 2], 0xFF000000u);  // outer rings untouched

  std::vector<uint32_t> map(16);
  for (int i = 0; i < 16; ++i) map[size_t(i)] = 0xFF000000u + uint32_t(i);
  LightmapLayout::CopyBorders(reinterpret_cast<uint8_t*>(map.data()), 16, 4);
  // Rows: 1 over 0, 2 over 3; then columns 1 over 0 and 2 over 3.
  const uint32_t expected[16] = {5, 5, 6, 6, 5, 5, 6, 6, 9, 9, 10, 10, 9, 9, 10, 10};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(map[size_t(i)], 0xFF000000u + expected[i]) << i;
}

TEST(LightmapLayout, BrushMapsSampleEveryTexelAtWholeSteps) {
  LightmapLayout floor(Square(1, 0), Vector3(0, 1, 0));
  std::vector<uint32_t> texels(16 * 16);
  floor.BakeBrush(reinterpret_cast<uint8_t*>(texels.data()), 64, 16,
                  [](const Vector3& p) { return 0xFF000000u | uint32_t(p.x * 2) << 8 | uint32_t(p.z * 2); });
  // Texel (j, k) samples c0 + k/16 e1 + j/16 e2: x = 4k/16, z = 8j/16.
  EXPECT_EQ(texels[0], 0xFF000000u);
  EXPECT_EQ(texels[15], 0xFF000000u | 7u << 8);
  EXPECT_EQ(texels[8 * 16], 0xFF000008u);
}
