#include "scene/VertexWelder.h"

#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace {

// Cells twice the welding distance wide: two vertices that IsEqual lie in the same or in
// neighbouring cells on every axis, whatever the rounding.
constexpr double kCellSize = 0.0002;
constexpr double kCellLimit = 1e15;

struct Cell {
  int64_t x, y, z;
  bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct CellHash {
  size_t operator()(const Cell& c) const {
    uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
  }
};

// False for coordinates that cannot be equal to anything (NaN, infinities) or lie too far
// out for a cell number; such vertices are always kept on their own.
bool CellOf(const Vector3& v, Cell* cell) {
  double x = std::floor(v.x / kCellSize), y = std::floor(v.y / kCellSize), z = std::floor(v.z / kCellSize);
  if (!(std::fabs(x) < kCellLimit && std::fabs(y) < kCellLimit && std::fabs(z) < kCellLimit)) return false;
  *cell = {static_cast<int64_t>(x), static_cast<int64_t>(y), static_cast<int64_t>(z)};
  return true;
}

using Grid = std::unordered_map<Cell, std::vector<int>, CellHash>;

// The first kept vertex (lowest number) equal to v among the cells around `cell`, or -1.
int FirstClaim(const Grid& grid, const std::vector<Vector3>& vertices, const std::vector<int>& keptVertex,
               const Vector3& v, const Cell& cell) {
  int best = -1;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dz = -1; dz <= 1; ++dz) {
        auto found = grid.find({cell.x + dx, cell.y + dy, cell.z + dz});
        if (found == grid.end()) continue;
        for (int kept : found->second) {
          if ((best < 0 || kept < best) && vertices[keptVertex[kept]].IsEqual(v)) best = kept;
        }
      }
    }
  }
  return best;
}

}  // namespace

std::vector<int> VertexWelder::Map(const std::vector<Vector3>& vertices, int* keptCount) {
  std::vector<int> map(vertices.size());
  std::vector<int> keptVertex;  // kept number -> vertex index
  Grid grid;
  for (size_t i = 0; i < vertices.size(); ++i) {
    Cell cell;
    bool hashed = CellOf(vertices[i], &cell);
    int claim = hashed ? FirstClaim(grid, vertices, keptVertex, vertices[i], cell) : -1;
    if (claim >= 0) {
      map[i] = claim;
      continue;
    }
    map[i] = static_cast<int>(keptVertex.size());
    if (hashed) grid[cell].push_back(map[i]);
    keptVertex.push_back(static_cast<int>(i));
  }
  *keptCount = static_cast<int>(keptVertex.size());
  return map;
}

void VertexWelder::Weld(std::vector<Vector3>& vertices, uint16_t* indices, int indexCount) {
  int keptCount = 0;
  std::vector<int> map = Map(vertices, &keptCount);
  std::vector<Vector3> kept(keptCount);
  for (size_t i = vertices.size(); i-- > 0;) kept[map[i]] = vertices[i];
  for (int k = 0; k < indexCount; ++k) {
    if (indices[k] < map.size()) indices[k] = static_cast<uint16_t>(map[indices[k]]);
  }
  vertices.swap(kept);
}
