/*
 * Tests Box: an unset box is all zero and saves nothing; Set builds corners, bounds and axes from
 * angles in degrees, half extents, a centre and a render bucket; the ray tests run against the
 * oriented box and against its triangles; AddQuads writes the vertex and record streams.
 */
#include "scene/Box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "geometry/RecordWriter.h"

namespace {

// A default box has zero corners and axes, and Save writes no bytes at all.
TEST(Box, IsEmptyUntilSetAndNeverSaved) {
  Box box;
  EXPECT_EQ(box.Corner(7).x, 0.0f);
  EXPECT_EQ(box.Axis(2).z, 0.0f);
  EXPECT_STREQ(box.GetTypeName(), "Anonymous");
  RecordWriter out;
  box.Save(out);
  EXPECT_EQ(out.Size(), 0u);
}

TEST(Box, SetComputesCornersBoundsAndAxes) {
  Box box;
  // Angles 0, half extents (1, 2, 3), centre (10, 0, 0) and bucket 5: corner 0 is (11, 2, 3),
  // corner 6 is x 9, z −3, and the bounds run from y −2 to z 3. Each axis comes out as a negative
  // unit vector.
  box.Set(0, 0, 0, 1, 2, 3, Vector3(10, 0, 0), 5);
  EXPECT_EQ(box.Corner(0).x, 11.0f);
  EXPECT_EQ(box.Corner(0).y, 2.0f);
  EXPECT_EQ(box.Corner(0).z, 3.0f);
  EXPECT_EQ(box.Corner(6).x, 9.0f);
  EXPECT_EQ(box.Corner(6).z, -3.0f);
  EXPECT_EQ(box.GetAABB()->GetMin().y, -2.0f);
  EXPECT_EQ(box.GetAABB()->GetMax().z, 3.0f);
  EXPECT_EQ(box.GetRenderBucket(), 5);
  EXPECT_FLOAT_EQ(box.Axis(0).z, -1.0f);  // the axis of the z extent
  EXPECT_FLOAT_EQ(box.Axis(1).x, -1.0f);
  EXPECT_FLOAT_EQ(box.Axis(2).y, -1.0f);

  // 180 degrees turn by 3.1415 radians, a little short of pi.
  box.Set(0, 0, 180, 1, 0, 0, Vector3(0, 0, 0), 0);
  EXPECT_NEAR(box.Corner(0).x, -1.0f, 1e-6);
  EXPECT_NEAR(box.Corner(0).y, std::sin(3.1415), 1e-7);
}

// Unit half extents at the origin: a ray falling from y 5 meets the top face at y 1, and a ray at
// x 2 misses both the oriented box and its triangles.
TEST(Box, RayTests) {
  Box box;
  box.Set(0, 0, 0, 1, 1, 1, Vector3(0, 0, 0), 0);
  Vector3 hit;
  ASSERT_TRUE(box.IntersectOrientedBox(Vector3(0, 5, 0), Vector3(0, -1, 0), &hit));
  EXPECT_FLOAT_EQ(hit.y, 1.0f);
  EXPECT_FALSE(box.IntersectOrientedBox(Vector3(2, 5, 0), Vector3(0, -1, 0), &hit));

  // Straight down through y+ and y-: the y+ triangles come first in the order.
  ASSERT_TRUE(box.IntersectRay(Vector3(0.1f, 5, 0.2f), Vector3(0, -1, 0), &hit));
  EXPECT_FLOAT_EQ(hit.y, 1.0f);
  EXPECT_TRUE(box.TestRay(Vector3(0.1f, 5, 0.2f), Vector3(0, -1, 0)));
  EXPECT_FALSE(box.TestRay(Vector3(3, 5, 0), Vector3(0, -1, 0)));
}

// Twelve triangles of three vertices each, 12 floats per vertex, so 432 floats; one int32 record
// is written per triangle.
TEST(Box, AddQuadsWritesSixFacesAndTheRecord) {
  Box box;
  box.Set(0, 0, 0, 1, 1, 1, Vector3(0, 0, 0), 0);
  float vertices[36 * 12];
  int32_t records[12];
  void* cursor = vertices;
  void* recordCursor = records;
  int triangles = 0, recordCount = 0;
  box.AddQuads(&cursor, &triangles, &recordCursor, &recordCount);
  EXPECT_EQ(triangles, 12);
  EXPECT_EQ(recordCount, 12);
  // The cursor advances by exactly the floats written.
  EXPECT_EQ(cursor, static_cast<void*>(vertices + 36 * 12));
  uint32_t colour;
  // Float 6 of the first vertex holds a packed 32-bit colour rather than a float.
  std::memcpy(&colour, &vertices[6], 4);
  EXPECT_EQ(colour, 0xFFFF0000u);
  EXPECT_FLOAT_EQ(vertices[4], 1.0f);  // the first quad (y+) faces up
}

}  // namespace
