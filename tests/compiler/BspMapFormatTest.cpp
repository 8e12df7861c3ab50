/*
 * Tests of the map format helpers: which side of a plane a point lies on, row sizes, and the
 * zero-run packing of leaf-set rows with its unpacking.
 */
#include "geometry/BspMapFormat.h"

#include <gtest/gtest.h>

// Points within a thin band either side of the plane count as on it; just past the band they are
// front or back.
TEST(BspMapFormat, PointSideUsesTheBandOnBothSides) {
  const BspPlane plane = {{0, 0, 0}, {0, 0, 1}};
  struct Case {
    float z;
    int32_t side;
  } cases[] = {{1, BspMapFormat::kFront},     {0.0011f, BspMapFormat::kFront},
               {0.0009f, BspMapFormat::kOn},  {0, BspMapFormat::kOn},
               {-0.0009f, BspMapFormat::kOn}, {-0.0011f, BspMapFormat::kBack},
               {-5, BspMapFormat::kBack}};
  for (const Case& c : cases) {
    const float point[3] = {3, -2, c.z};
    EXPECT_EQ(BspMapFormat::PointSide(point, plane), c.side) << c.z;
  }
}

TEST(BspMapFormat, RowBytesTable) {
  EXPECT_EQ(BspMapFormat::RowBytes(1), 4);
  EXPECT_EQ(BspMapFormat::RowBytes(8), 4);
  EXPECT_EQ(BspMapFormat::RowBytes(9), 8);
  EXPECT_EQ(BspMapFormat::RowBytes(100), 40);
}

// A lone zero byte becomes 0 then its run length 1, so four bytes pack to the five returned.
TEST(BspMapFormat, PacksAZeroRunOfOneByte) {
  const uint8_t row[4] = {0x05, 0, 0x80, 0x01};
  std::vector<uint8_t> out;
  EXPECT_EQ(BspMapFormat::PackLeafSet(row, 4, out), 5u);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x05, 0, 1, 0x80, 0x01}));
}

TEST(BspMapFormat, LongZeroRunsRoundTrip) {
  // Runs of 255, 256 and 510 zero bytes after a first byte with leaf 0 set, then leaf bits.
  for (int run : {1, 255, 256, 510}) {
    std::vector<uint8_t> row(size_t(run) + 2, 0);
    row[0] = 0x01;
    row.back() = 0x81;
    std::vector<uint8_t> packed;
    BspMapFormat::PackLeafSet(row.data(), int32_t(row.size()), packed);
    std::vector<uint8_t> expected = {0x01};
    // Runs over 255 split into 0-and-count pairs: 256 gives 255 then 1, and 510 gives 255 twice.
    for (int left = run; left > 0; left -= 255) {
      expected.push_back(0);
      expected.push_back(uint8_t(std::min(left, 255)));
    }
    expected.push_back(0x81);
    EXPECT_EQ(packed, expected) << run;

    // One bit per leaf, eight leaves for each row byte.
    const int32_t leafCount = int32_t(row.size()) * 8;
    std::vector<uint8_t> unpacked;
    ASSERT_TRUE(BspMapFormat::UnpackLeafSet(packed.data(), packed.size(), leafCount, unpacked));
    EXPECT_EQ(unpacked, row) << run;
  }
}

// A 0 with no run byte fails, though bits from the byte before it are already set.
TEST(BspMapFormat, UnpackStopsAtTheEndOfTheBytes) {
  const uint8_t packed[] = {0x03, 0};
  std::vector<uint8_t> leaves;
  EXPECT_FALSE(BspMapFormat::UnpackLeafSet(packed, sizeof packed, 64, leaves));
  EXPECT_TRUE(BspMapFormat::TestBit(leaves.data(), 0));
  EXPECT_TRUE(BspMapFormat::TestBit(leaves.data(), 1));
  EXPECT_FALSE(BspMapFormat::UnpackLeafSet(packed, 1, 64, leaves));
}
