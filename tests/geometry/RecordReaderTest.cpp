#include "geometry/RecordReader.h"

#include <gtest/gtest.h>

#include <string>

#include "geometry/Vector3.h"
#include "geometry/RecordWriter.h"

TEST(RecordReaderTest, RoundTripsEveryFieldKindLittleEndian) {
  RecordWriter out;
  size_t start = out.BeginRecord(7);
  out.U16(0xBEEF);
  out.I32(-2);
  out.F32(0.3f);
  out.Vec3(Vector3(1, 2, 3));
  out.CString("abc");
  out.EndRecord(start);

  const std::string& bytes = out.Bytes();
  ASSERT_EQ(bytes.size(), 6u + 2 + 4 + 4 + 12 + 4);
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[2], 32);  // the length counts the head
  EXPECT_EQ(static_cast<uint8_t>(bytes[6]), 0xEF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[7]), 0xBE);

  RecordReader in(bytes.data(), bytes.size());
  EXPECT_EQ(in.U16(), 7);
  EXPECT_EQ(in.U32(), 32u);
  EXPECT_EQ(in.U16(), 0xBEEF);
  EXPECT_EQ(in.I32(), -2);
  EXPECT_EQ(in.F32(), 0.3f);
  Vector3 v = in.Vec3();
  EXPECT_EQ(v.z, 3);
  char text[4];
  in.CStringFitting(text, sizeof text);
  EXPECT_STREQ(text, "abc");
  EXPECT_TRUE(in.AtEnd());
  EXPECT_TRUE(in.Ok());
}

TEST(RecordReaderTest, ReadsPastTheEndFailAndStayFailed) {
  const uint8_t bytes[] = {1, 2, 3};
  RecordReader in(bytes, sizeof bytes);
  EXPECT_EQ(in.U32(), 0u);
  EXPECT_FALSE(in.Ok());
  EXPECT_EQ(in.U16(), 0);  // would fit, but the reader has failed
  EXPECT_EQ(in.Consumed(), 0u);
}

TEST(RecordReaderTest, FittingStringsNeedANulInsideTheSpanAndRoomInTheField) {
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
    char field[100] = "old";
    in.CStringFitting(field, c.capacity);
    EXPECT_EQ(in.Ok(), c.ok) << c.bytes;
    EXPECT_STREQ(field, c.ok ? c.bytes.c_str() : "");
  }
}

// A vector cut by the record's end yields nothing of it: not the one or two floats that fit.
TEST(RecordReaderTest, AVectorCutByTheEndIsReadWholeOrNotAtAll) {
  for (size_t size : {0u, 4u, 8u, 11u}) {
    RecordWriter out;
    out.Vec3(Vector3(1, 2, 3));
    RecordReader in(out.Bytes().data(), size);
    const Vector3 v = in.Vec3();
    EXPECT_EQ(v.x, 0) << size;
    EXPECT_EQ(v.y, 0) << size;
    EXPECT_EQ(v.z, 0) << size;
    EXPECT_EQ(in.Consumed(), 0u) << size;
    EXPECT_FALSE(in.Ok()) << size;
  }
}

// Zero-length reads touch no memory, also of a record without bytes: a reader over nothing
// reads nothing successfully and fails only on what it cannot have.
TEST(RecordReaderTest, ZeroBytesFromAnEmptyRecordAreReadWithoutTouchingMemory) {
  RecordReader in(nullptr, 0);
  in.Bytes(nullptr, 0);
  in.Skip(0);
  EXPECT_TRUE(in.Ok());
  EXPECT_TRUE(in.AtEnd());
  char text[4] = "old";
  in.CString(text, sizeof text);
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(in.Ok());
  in.Bytes(nullptr, 0);
  EXPECT_FALSE(in.Ok());
}
