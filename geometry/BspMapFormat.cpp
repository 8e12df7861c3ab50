/*
 * Implements what the map compiler and reader share: a thresholded side test against a plane,
 * bit-per-leaf sets with a padded row size, a zero-run packer with its reader, and appenders that
 * lay out the file. PackLeafSet and UnpackLeafSet must stay mirror images, since every zero byte
 * the packer writes is followed by a run count and the reader takes the two bytes as one pair. The
 * appenders copy the host's bytes as they lie in memory, which the static assert ties to
 * little-endian.
 */
#include "geometry/BspMapFormat.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the compiled map is written with the host's byte order, which must be little-endian");

int32_t BspMapFormat::PointSide(const float point[3], const BspPlane& plane) {
  // Example: plane point (0,0,0), normal (0,0,1), point (0,0,2) gives d = -2, below -kOnPlaneBand,
  // so kFront.
  const float d = (plane.point[0] - point[0]) * plane.normal[0] +
                  (plane.point[1] - point[1]) * plane.normal[1] +
                  (plane.point[2] - point[2]) * plane.normal[2];
  if (d < -kOnPlaneBand) return kFront;
  if (d > kOnPlaneBand) return kBack;
  return kOn;
}

int32_t BspMapFormat::RowBytes(int32_t leafCount) {
  const int32_t leafBytes = (leafCount + 7) / 8;
  // Example: 10 leaves give 2 leaf bytes, 3 * 2 + 3 = 9, masked to 8; 0 leaves give 0.
  return (3 * leafBytes + 3) & ~3;
}

// leaf must be non-negative and within the set, since the shift and mask stand for / 8 and % 8
// only then.
void BspMapFormat::SetBit(uint8_t* set, int32_t leaf) { set[leaf >> 3] |= uint8_t(1u << (leaf & 7)); }

bool BspMapFormat::TestBit(const uint8_t* set, int32_t leaf) {
  return (set[leaf >> 3] & (1u << (leaf & 7))) != 0;
}

size_t BspMapFormat::PackLeafSet(const uint8_t* row, int32_t rowBytes, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  int32_t i = 0;
  while (i < rowBytes) {
    if (row[i] != 0) {
      out.push_back(row[i++]);
      continue;
    }
    // A run stops at 255 so its count fits a byte: 300 zero bytes pack as 0,255,0,45.
    int32_t run = 0;
    while (i + run < rowBytes && row[i + run] == 0 && run < 255) ++run;
    out.push_back(0);
    out.push_back(uint8_t(run));
    i += run;
  }
  return out.size() - start;
}

bool BspMapFormat::UnpackLeafSet(const uint8_t* packed, size_t available, int32_t leafCount,
                                 std::vector<uint8_t>& leaves) {
  leaves.assign(size_t(leafCount + 7) / 8, 0);
  size_t cursor = 0;
  int32_t leaf = 0;
  while (leaf < leafCount) {
    // Each byte or pair is bounds-checked before it is read, so a truncated set returns false.
    if (cursor >= available) return false;
    const uint8_t byte = packed[cursor];
    if (byte == 0) {
      if (cursor + 1 >= available) return false;
      // A run skips 8 leaves per zero byte and may carry leaf past leafCount, which simply ends
      // the loop; the skipped bits stay clear from the assign.
      leaf += 8 * packed[cursor + 1];
      cursor += 2;
      continue;
    }
    // The leafCount bound keeps the padding bits of the last byte from setting leaves past the
    // end.
    for (int bit = 0; bit < 8 && leaf + bit < leafCount; ++bit) {
      if (byte & (1u << bit)) SetBit(leaves.data(), leaf + bit);
    }
    leaf += 8;
    ++cursor;
  }
  return true;
}

void BspMapFormat::PutU8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

void BspMapFormat::PutU16(std::vector<uint8_t>& out, uint16_t value) { PutBytes(out, &value, 2); }

void BspMapFormat::PutI32(std::vector<uint8_t>& out, int32_t value) { PutBytes(out, &value, 4); }

void BspMapFormat::PutFloats(std::vector<uint8_t>& out, const float* values, size_t count) {
  PutBytes(out, values, count * sizeof(float));
}

void BspMapFormat::PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t count) {
  const auto* first = static_cast<const uint8_t*>(bytes);
  out.insert(out.end(), first, first + count);
}
