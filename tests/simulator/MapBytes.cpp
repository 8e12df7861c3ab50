/*
 * Builds compiled-map byte images for tests. Node, Plane, Leaf and Face each append one
 * fixed-layout record to their own section string and raise that section's count. Tree joins the
 * sections in the order nodes, planes, leaves, faces, pvs, each led by its int32 count. TreeOf
 * takes the sections from a compiler's writer instead. Block writes the object block from
 * `objects` and an optional texture section, and File puts a tree before that block.
 */
#include "tests/simulator/MapBytes.h"

#include "compiler/BspCompiler.h"
#include "compiler/BspMapWriter.h"
#include "geometry/BspMapFormat.h"

namespace {

// Copies the value's bytes as they sit in memory, so the byte order and any padding are the
// host's.
template <typename T>
void Put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The count comes first as a raw int32. For example, a count of 2 gives 4 count bytes and then the
// records.
std::string Counted(int32_t count, const std::string& records) {
  std::string out;
  Put(out, count);
  return out + records;
}

}  // namespace

std::string MapBytes::TreeOf(BspCompiler& compiler) {
  // The compiler is changed in place, so that none of its written faces refers to a light map.
  for (int i = 0; i < compiler.faceCount; ++i) compiler.faces[size_t(i)].lightmap = BspMapFormat::kNoLightmap;
  std::vector<uint8_t> bytes;
  BspMapWriter::AppendTreeSections(compiler, bytes);
  return std::string(bytes.begin(), bytes.end());
}

void MapBytes::Node(uint8_t frontIsLeaf, int32_t plane, int32_t front, int32_t back) {
  Put(nodes_, frontIsLeaf);
  Put(nodes_, plane);
  Put(nodes_, front);
  Put(nodes_, back);
  ++nodeCount_;
}

void MapBytes::Plane(const Point& point, const Point& normal) {
  Put(planes_, point);
  Put(planes_, normal);
  ++planeCount_;
}

void MapBytes::Leaf(int32_t firstFace, int32_t endFace, int32_t pvsOffset) {
  Put(leaves_, firstFace);
  Put(leaves_, endFace);
  Put(leaves_, pvsOffset);
  // Six zero floats fill out each leaf record.
  Put(leaves_, std::array<float, 6>{});
  ++leafCount_;
}

void MapBytes::Face(const std::vector<Point>& corners, const std::vector<uint16_t>& indices, uint16_t texture,
                    uint16_t lightmap) {
  Put(faces_, uint16_t(corners.size()));
  for (const Point& p : corners) {
    Put(faces_, p);
    // Each corner is followed by this constant and by four floats: x and z, then 0.5 twice.
    Put(faces_, uint32_t(0xFFFFFFFF));
    Put(faces_, std::array<float, 4>{p[0], p[2], 0.5f, 0.5f});
  }
  Put(faces_, uint16_t(indices.size()));
  for (uint16_t index : indices) Put(faces_, index);
  // Every face gets the normal (0, 1, 0) whatever its corners are.
  Put(faces_, Point{0, 1, 0});
  Put(faces_, texture);
  Put(faces_, lightmap);
  ++faceCount_;
}

std::string MapBytes::Tree() const {
  // The pvs count is its length in bytes.
  std::string pvsBytes(pvs.begin(), pvs.end());
  return Counted(nodeCount_, nodes_) + Counted(planeCount_, planes_) + Counted(leafCount_, leaves_) +
         Counted(faceCount_, faces_) + Counted(int32_t(pvs.size()), pvsBytes);
}

std::string MapBytes::Block(bool withSection) const {
  RecordWriter block;
  block.U16(BspMapFormat::kObjectTag);
  std::string out = block.Bytes() + objects.Bytes();
  RecordWriter tail;
  tail.U16(BspMapFormat::kObjectTag);
  if (withSection) {
    // The count is one more than the number of names, and ids start at 1. For example, two names
    // give a count of 3, then ids 1 and 2, each followed by the name and the name under the
    // textures folder.
    const size_t start = tail.BeginRecord(5);
    tail.U32(uint32_t(textureNames.size() + 1));
    for (size_t id = 0; id < textureNames.size(); ++id) {
      tail.U32(uint32_t(id + 1));
      tail.CString(textureNames[id].c_str());
      tail.CString(("c:\\Pelloq\\Dravik\\textures\\" + textureNames[id]).c_str());
    }
    tail.EndRecord(start);
  }
  return out + tail.Bytes();
}

// An empty `tree` selects Tree(), so an empty string cannot be passed as an explicit tree.
std::string MapBytes::File(const std::string& tree) const { return (tree.empty() ? Tree() : tree) + Block(); }
