#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/RecordWriter.h"

class BspCompiler;

// Assembles compiled-map files for the reader's tests: the tree sections either from a
// compile or record by record, then the object block (records written into `objects`, the
// closing tag) and a texture section.
class MapBytes {
 public:
  using Point = std::array<float, 3>;

  // The tree sections of a compiled tree (light maps marked as none).
  static std::string TreeOf(BspCompiler& compiler);

  void Node(uint8_t frontIsLeaf, int32_t plane, int32_t front, int32_t back);
  void Plane(const Point& point, const Point& normal);
  void Leaf(int32_t firstFace, int32_t endFace, int32_t pvsOffset);
  // A face over the given corners (texture coordinates taken from x and z), its indices
  // as given.
  void Face(const std::vector<Point>& corners, const std::vector<uint16_t>& indices, uint16_t texture = 0,
            uint16_t lightmap = 65535);
  std::string Tree() const;

  // The object block with its closing tag and a texture section naming `textureNames` as ids
  // 1, 2, ... (no section when withSection is false).
  std::string Block(bool withSection = true) const;
  // Tree() (or `tree` when given) followed by Block().
  std::string File(const std::string& tree = "") const;

  std::vector<uint8_t> pvs;
  RecordWriter objects;
  std::vector<std::string> textureNames;

 private:
  std::string nodes_, planes_, leaves_, faces_;
  int32_t nodeCount_ = 0, planeCount_ = 0, leafCount_ = 0, faceCount_ = 0;
};
