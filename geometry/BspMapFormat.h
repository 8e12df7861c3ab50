#pragma once
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "geometry/BspPlane.h"

// What the map compiler and the simulator's map reader share about the compiled map
// ("BSPMap.bsp"): the side rule of points against the tree's planes, the bit layout and run
// packing of the per-leaf visibility sets, and the layout of the file's records.
//
// File layout, little-endian, records without padding, sections in this order:
//   nodes:  int32 count, then per node u8 frontIsLeaf, int32 plane, int32 front, int32 back
//   planes: int32 count, then count x 24-byte BspPlane
//   leaves: int32 count, then per leaf int32 firstFace, endFace, pvsOffset, float boxMin[3],
//           float boxMax[3]
//   faces:  int32 count, then per face u16 vertexCount, vertexCount x 32-byte vertices,
//           u16 indexCount, indexCount x u16 indices, float normal[3], u16 texture,
//           u16 light-map index (65535: none)
//   visibility: int32 size, then the packed leaf sets
//   object block (at most 500,000 bytes): u16 tag 2, scene-file object records, u16 tag 2,
//           then the texture section
class BspMapFormat {
 public:
  // Sides of a point or polygon against a plane.
  static constexpr int32_t kFront = 1001;
  static constexpr int32_t kBack = 1002;
  static constexpr int32_t kOn = 1003;
  static constexpr int32_t kSpanning = 1004;
  // Distances within this band on either side of a plane count as on the plane.
  static constexpr float kOnPlaneBand = 0.001f;
  // A node's back index for solid space.
  static constexpr int32_t kSolid = -1;

  static constexpr size_t kNodeRecordBytes = 13;
  static constexpr size_t kPlaneRecordBytes = 24;
  static constexpr size_t kLeafRecordBytes = 36;
  static constexpr size_t kVertexBytes = 32;
  // A face record takes this many bytes besides its vertices and indices.
  static constexpr size_t kFaceFixedBytes = 20;
  static constexpr size_t kMaxObjectBlockBytes = 500000;
  static constexpr uint16_t kObjectTag = 2;
  static constexpr uint16_t kNoLightmap = 65535;

  // With d = (plane point - point) . normal: d < -band is front (the side the normal points
  // to), d > band is back, else on the plane.
  static int32_t PointSide(const float point[3], const BspPlane& plane);

  // Leaf sets: one bit per leaf, leaf i in byte i / 8 under 1 << (i % 8). An unpacked set
  // takes RowBytes bytes: 3 x ((leafCount + 7) / 8) + 3 rounded down to a multiple of 4.
  static int32_t RowBytes(int32_t leafCount);
  static void SetBit(uint8_t* set, int32_t leaf);
  static bool TestBit(const uint8_t* set, int32_t leaf);

  // Appends the packed form of an unpacked row to out: non-zero bytes as they are, each run
  // of zero bytes as 0 and its length (1 to 255; longer runs continue with another pair).
  // Answers the number of bytes appended.
  static size_t PackLeafSet(const uint8_t* row, int32_t rowBytes, std::vector<uint8_t>& out);

  // Reads the packed set at `packed` (at most `available` bytes) for leaves 0 to
  // leafCount - 1 into `leaves`, one bit per leaf, (leafCount + 7) / 8 bytes. False when the
  // bytes end before every leaf is covered; the leaves read so far are kept.
  static bool UnpackLeafSet(const uint8_t* packed, size_t available, int32_t leafCount,
                            std::vector<uint8_t>& leaves);

  // The leaves drawn from a point that reached `leaf`: the leaf's visible set, as `visibleSet`
  // lists it. A point in no empty leaf (leaf -1: outside the map or inside solid) sees every
  // leaf, as a viewer standing outside the map sees the whole of it.
  template <typename VisibleSet>
  static std::vector<int32_t> LeavesSeenFrom(int32_t leaf, int32_t leafCount, VisibleSet visibleSet) {
    if (leaf >= 0) return visibleSet(leaf);
    std::vector<int32_t> every(size_t(leafCount > 0 ? leafCount : 0));
    std::iota(every.begin(), every.end(), 0);
    return every;
  }

  // Little-endian appends used to assemble the file.
  static void PutU8(std::vector<uint8_t>& out, uint8_t value);
  static void PutU16(std::vector<uint8_t>& out, uint16_t value);
  static void PutI32(std::vector<uint8_t>& out, int32_t value);
  static void PutFloats(std::vector<uint8_t>& out, const float* values, size_t count);
  static void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t count);
};
