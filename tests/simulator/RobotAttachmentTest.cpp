/*
 * Tests RobotAttachment::Read on bodies built by Body. A body holds a name, twelve floats
 * (rotation, position, scale and a zero triple), three zero U16s and a model path. One test checks
 * that overlong texts are cut to their field but read whole. The other checks that a path without
 * its end leaves the reader failed.
 */
#include "simulator/RobotAttachment.h"

#include <gtest/gtest.h>

#include <string>

#include "geometry/RecordReader.h"
#include "geometry/RecordWriter.h"

namespace {

std::string Body(const std::string& name, const std::string& path) {
  RecordWriter out;
  out.CString(name.c_str());
  for (float v : {0.1f, 0.2f, 0.3f, 1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}) out.F32(v);
  for (int i = 0; i < 3; ++i) out.U16(0);
  out.CString(path.c_str());
  return out.Bytes();
}

}  // namespace

// Texts longer than their fields are cut there and read over whole, so what follows them is
// read in its place.
TEST(RobotAttachment, LongTextsAreCutAndConsumed) {
  // The trailing "next" provides the 4 bytes expected to remain.
  const std::string body = Body(std::string(300, 'n'), "c:\\" + std::string(250, 'p')) + "next";
  RecordReader reader(body.data(), body.size());
  RobotAttachment attachment;
  attachment.Read(reader);
  EXPECT_TRUE(reader.Ok());
  EXPECT_EQ(4u, reader.Remaining());
  EXPECT_EQ(std::string(attachment.modelPath), ("c:\\" + std::string(250, 'p')).substr(0, RobotAttachment::kPathSize - 1));
  EXPECT_FLOAT_EQ(0.2f, attachment.rotation.y);
  EXPECT_FLOAT_EQ(3, attachment.position.z);
}

TEST(RobotAttachment, APathWithoutItsEndFailsTheReader) {
  std::string body = Body("Camera", "c:\\camera.j");
  // Drops the body's last byte, the end of the path.
  body.pop_back();
  RecordReader reader(body.data(), body.size());
  RobotAttachment attachment;
  attachment.Read(reader);
  EXPECT_FALSE(reader.Ok());
}
