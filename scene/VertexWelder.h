#pragma once
#include <cstdint>
#include <vector>

#include "geometry/Vector3.h"

// Merges vertices that lie at the same place (Vector3::IsEqual) so that triangles share
// them. Vertices are taken in order; a vertex that no earlier kept vertex claims is kept and
// claims every later vertex equal to it; a vertex equal to several kept vertices belongs to
// the first of them. Candidates are found through a spatial hash, so large meshes weld in
// about linear time.
class VertexWelder {
 public:
  // For each vertex the index of the kept vertex it becomes (kept vertices numbered in
  // order); `keptCount` receives the number of kept vertices.
  static std::vector<int> Map(const std::vector<Vector3>& vertices, int* keptCount);

  // Welds in place: `vertices` becomes the kept vertices, and every index below the old
  // vertex count is rewritten to its kept vertex (other indices are left as they are).
  static void Weld(std::vector<Vector3>& vertices, uint16_t* indices, int indexCount);
};
