#include "scene/VertexWelder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The weld as a plain double loop: each vertex not yet claimed is kept and claims every
// later unclaimed vertex equal to it.
std::vector<int> BruteForceMap(const std::vector<Vector3>& v) {
  std::vector<int> map(v.size(), -1);
  int kept = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (map[i] >= 0) continue;
    map[i] = kept;
    for (size_t j = i + 1; j < v.size(); ++j) {
      if (map[j] < 0 && v[i].IsEqual(v[j])) map[j] = kept;
    }
    ++kept;
  }
  return map;
}

}  // namespace

TEST(VertexWelderTest, CubeOfThirtySixCornersBecomesEight) {
  const float corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                            {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3}, {3, 7, 4}, {3, 4, 0}};
  std::vector<Vector3> vertices;
  std::vector<uint16_t> indices;
  for (const auto& face : faces) {
    for (int c : face) {
      indices.push_back(static_cast<uint16_t>(vertices.size()));
      vertices.emplace_back(corner[c][0], corner[c][1], corner[c][2]);
    }
  }
  VertexWelder::Weld(vertices, indices.data(), static_cast<int>(indices.size()));
  ASSERT_EQ(vertices.size(), 8u);
  ASSERT_EQ(indices.size(), 36u);
  for (size_t k = 0; k < indices.size(); ++k) {
    const float* expected = corner[faces[k / 3][k % 3]];
    const Vector3& got = vertices[indices[k]];
    EXPECT_EQ(got.x, expected[0]);
    EXPECT_EQ(got.y, expected[1]);
    EXPECT_EQ(got.z, expected[2]);
  }
}

TEST(VertexWelderTest, MergesWithinTheToleranceOnly) {
  struct Case {
    float offset;
    size_t kept;
  } cases[] = {{0.00005f, 1}, {0.0002f, 2}, {-0.00005f, 1}};
  for (const Case& c : cases) {
    std::vector<Vector3> vertices = {{3, -2, 7}, {3 + c.offset, -2 + c.offset, 7 + c.offset}};
    uint16_t indices[] = {1, 0, 1};
    VertexWelder::Weld(vertices, indices, 3);
    EXPECT_EQ(vertices.size(), c.kept) << c.offset;
    EXPECT_EQ(indices[0], c.kept - 1);
    EXPECT_EQ(indices[1], 0);
  }
}

TEST(VertexWelderTest, FirstClaimWinsAlongChainsOfNearPoints) {
  // 0 and 2 are both within the tolerance of 1 but not of each other: 1 goes to 0, 2 stays.
  std::vector<Vector3> vertices = {{0, 0, 0}, {0.00007f, 0, 0}, {0.00014f, 0, 0}, {0.00007f, 0, 0}};
  int kept = 0;
  EXPECT_EQ(VertexWelder::Map(vertices, &kept), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(kept, 2);
}

TEST(VertexWelderTest, MatchesTheBruteForceMappingOnRandomClusters) {
  std::mt19937 random(12345);
  for (int round = 0; round < 20; ++round) {
    // Points on a lattice of 0.00006 around a few centres, so that near points form chains in
    // which equality is not transitive; a few far points and one NaN among them.
    std::uniform_int_distribution<int> step(-4, 4), centre(0, 3), far(-100000, 100000);
    std::vector<Vector3> vertices;
    for (int i = 0; i < 600; ++i) {
      float base = 1000.0f * static_cast<float>(centre(random)) - 1500.0f;
      if (i % 50 == 7) {
        vertices.emplace_back(far(random) * 0.01f, far(random) * 0.01f, far(random) * 0.01f);
      } else {
        vertices.emplace_back(base + 0.00006f * step(random), 0.00006f * step(random), -base + 0.00006f * step(random));
      }
    }
    vertices[5] = {NAN, 0, 0};
    int kept = 0;
    std::vector<int> expected = BruteForceMap(vertices);
    EXPECT_EQ(VertexWelder::Map(vertices, &kept), expected) << round;
    EXPECT_EQ(kept, *std::max_element(expected.begin(), expected.end()) + 1);
  }
}
