#include "compiler/BspMapWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "compiler/BspCompiler.h"
#include "geometry/BspMapFormat.h"
#include "tests/compiler/SceneBuilder.h"

namespace {

int32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
  int32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

}  // namespace

TEST(BspMapWriter, CubeRoomSections) {
  SceneBuilder scene;
  scene.AddRoom({0, 0, 0}, {10, 10, 10});
  BspCompiler compiler;
  scene.Compile(compiler);
  for (int i = 0; i < compiler.faceCount; ++i) compiler.faces[size_t(i)].lightmap = BspMapFormat::kNoLightmap;
  std::vector<uint8_t> bytes;
  BspMapWriter::AppendTreeSections(compiler, bytes);

  size_t at = 0;
  EXPECT_EQ(I32At(bytes, at), 6);  // nodes
  EXPECT_EQ(bytes[4], 0);          // node 0: front is a node
  EXPECT_EQ(I32At(bytes, 4 + 5), 1);
  EXPECT_EQ(I32At(bytes, 4 + 9), -1);
  EXPECT_EQ(bytes[4 + 5 * 13], 1);  // node 5: front is leaf 0
  at = 4 + 6 * 13;
  EXPECT_EQ(I32At(bytes, at), 6);  // planes
  at += 4 + 6 * 24;
  EXPECT_EQ(I32At(bytes, at), 1);  // leaves
  EXPECT_EQ(I32At(bytes, at + 4), 0);
  EXPECT_EQ(I32At(bytes, at + 8), 6);
  EXPECT_EQ(I32At(bytes, at + 12), 0);
  at += 4 + 36;
  EXPECT_EQ(I32At(bytes, at), 6);  // faces: quads of 20 + 4 x 32 + 6 x 2 bytes
  at += 4;
  for (int i = 0; i < 6; ++i) {
    const size_t record = 20 + 4 * 32 + 6 * 2;
    EXPECT_EQ(bytes[at + record - 2], 0xFF);
    EXPECT_EQ(bytes[at + record - 1], 0xFF);
    at += record;
  }
  EXPECT_EQ(I32At(bytes, at), 3);  // visibility
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(at) + 4, bytes.end()), (std::vector<uint8_t>{1, 0, 3}));

  // Writing leaves the tree as it was: a second write gives the same bytes.
  std::vector<uint8_t> again;
  BspMapWriter::AppendTreeSections(compiler, again);
  EXPECT_EQ(again, bytes);
  compiler.FreeVisData();
  compiler.FreeArrays();
}
