/*
 * Tests the little-endian record format. A written record opens with a 6-byte head, a 16-bit type
 * and a 32-bit length that EndRecord fills in, and the reader takes the fields back in the same
 * order. A failed read zeroes its output, does not advance, and leaves the reader failed for every
 * later read. Strings need their NUL inside the data and room for it in the field, and a
 * sub-reader takes a bounded span and moves the parent past it at once.
 */
#include "scene/RecordReader.h"

#include <gtest/gtest.h>

#include <string>

#include "scene/RecordWriter.h"

TEST(RecordReaderTest, RoundTripsEveryFieldKindLittleEndian) {
  RecordWriter out;
  size_t start = out.BeginRecord(7);
  out.U16(0xBEEF);
  out.I32(-2);
  out.F32(0.3f);
  out.String("abc");
  out.EndRecord(start);

  const std::vector<uint8_t>& bytes = out.Data();
  // The 6-byte head plus 2 + 4 + 4 + 4, with the last 4 being "abc" and its NUL, gives 20.
  ASSERT_EQ(bytes.size(), 6u + 2 + 4 + 4 + 4);
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[2], 20);  // length includes the head
  // 0xBEEF is stored low byte first.
  EXPECT_EQ(bytes[6], 0xEF);
  EXPECT_EQ(bytes[7], 0xBE);

  RecordReader in(bytes.data(), bytes.size());
  uint16_t type, u16;
  uint32_t length;
  int32_t i32;
  float f32;
  char text[4];
  EXPECT_TRUE(in.U16(&type) && in.U32(&length) && in.U16(&u16) && in.I32(&i32) && in.F32(&f32) &&
              in.String(text, sizeof text));
  EXPECT_EQ(type, 7);
  EXPECT_EQ(length, 20u);
  EXPECT_EQ(u16, 0xBEEF);
  EXPECT_EQ(i32, -2);
  // 0.3f comes back exactly, because the float's own bits are stored.
  EXPECT_EQ(f32, 0.3f);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_FALSE(in.Failed());
}

TEST(RecordReaderTest, ReadsPastTheEndFailAndStayFailed) {
  const uint8_t bytes[] = {1, 2, 3};
  RecordReader in(bytes, sizeof bytes);
  uint32_t value = 99;
  EXPECT_FALSE(in.U32(&value));
  // Only 3 bytes are there for a 4-byte read.
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(in.Failed());
  uint16_t small = 5;
  EXPECT_FALSE(in.U16(&small));  // would fit, but the reader has failed
  EXPECT_EQ(small, 0);
  EXPECT_EQ(in.Offset(), 0u);
}

TEST(RecordReaderTest, StringsNeedANulInsideTheSpanAndRoomInTheField) {
  struct Case {
    std::string bytes;
    size_t capacity;
    bool ok;
  } cases[] = {
      {std::string("abc\0", 4), 4, true},
      {std::string("abc\0", 4), 3, false},  // the NUL does not fit the field
      {std::string("abc", 3), 100, false},  // no NUL before the end
      {std::string("\0", 1), 1, true},
  };
  for (const Case& c : cases) {
    RecordReader in(c.bytes.data(), c.bytes.size());
    char field[100];
    // The capacity here counts the NUL, so "abc" needs 4.
    EXPECT_EQ(in.String(field, c.capacity), c.ok) << c.bytes;
    EXPECT_EQ(in.Failed(), !c.ok);
    if (!c.ok) {
      EXPECT_STREQ(field, "");
    }
    std::string text;
    RecordReader again(c.bytes.data(), c.bytes.size());
    // The std::string overload's capacity leaves out the NUL, so one less gives the same result.
    EXPECT_EQ(again.String(&text, c.capacity - 1), c.ok) << c.bytes;
  }
}

TEST(RecordReaderTest, SubReaderIsBoundedAndAdvancesTheParent) {
  const uint8_t bytes[] = {1, 0, 2, 0, 3, 0};
  RecordReader in(bytes, sizeof bytes);
  // Sub takes 2 bytes from the parent straight away.
  RecordReader sub = in.Sub(2);
  uint16_t value;
  EXPECT_TRUE(sub.U16(&value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(sub.U16(&value));
  EXPECT_EQ(in.Offset(), 2u);
  EXPECT_TRUE(in.U16(&value));
  EXPECT_EQ(value, 2);
  // Only 2 bytes remain, so a 5-byte span fails both the new sub-reader and the parent.
  RecordReader tooLong = in.Sub(5);
  EXPECT_TRUE(tooLong.Failed());
  EXPECT_TRUE(in.Failed());
}
