// Time of the physics proxy's weld on a 65,000-vertex triangle soup: a grid surface given
// as separate triangles, so that almost every vertex has copies to merge, with a small
// jitter within the welding distance.
//
//   bench_weld [runs]
//
// Prints the kept vertex count and the median milliseconds per weld over the runs (5 by
// default).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "scene/VertexWelder.h"

namespace {

constexpr int kGrid = 104;  // 104 x 104 cells x 6 corners = 64,896 vertices

std::vector<Vector3> TriangleSoup() {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> jitter(-0.00003f, 0.00003f);
  std::vector<Vector3> vertices;
  auto corner = [&](int i, int j) {
    vertices.emplace_back(i * 0.5f + jitter(random), 0.1f * static_cast<float>((i * j) % 7), j * 0.5f + jitter(random));
  };
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}) corner(i + di, j + dj);
    }
  }
  return vertices;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::vector<Vector3> soup = TriangleSoup();
  std::vector<double> times;
  size_t kept = 0;
  for (int run = 0; run < runs; ++run) {
    std::vector<Vector3> vertices = soup;
    std::vector<uint16_t> indices(vertices.size());
    for (size_t k = 0; k < indices.size(); ++k) indices[k] = static_cast<uint16_t>(k);
    const auto start = std::chrono::steady_clock::now();
    VertexWelder::Weld(vertices, indices.data(), static_cast<int>(indices.size()));
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    kept = vertices.size();
  }
  std::sort(times.begin(), times.end());
  std::printf("%zu vertices welded to %zu in %.1f ms (median of %d)\n", soup.size(), kept, times[times.size() / 2],
              runs);
  return 0;
}
