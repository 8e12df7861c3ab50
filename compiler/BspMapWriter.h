#pragma once
#include <cstdint>
#include <vector>

class BspCompiler;

// Lays out the compiled tree as the first five sections of the compiled-map file: nodes,
// planes, leaves, faces and the packed visibility sets (layout in geometry/BspMapFormat.h).
class BspMapWriter {
 public:
  static void AppendTreeSections(const BspCompiler& compiler, std::vector<uint8_t>& out);
};
