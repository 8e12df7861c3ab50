/*
 * Model's parser reads two file forms: text, split into tokens by NextToken, and binary, read as
 * chunks of little-endian 16-bit ids, counts and closing values. In both, Parse checks the header,
 * then reads objects that each hold one geometry block and optional texture, key-frame, frame and
 * matrix blocks. It stores positions as (x, z, -y), offsets face indices by the vertices of
 * earlier meshes, and on failure shows message boxes and returns false. ParseBytes, the Bytes
 * builder and the failure tables drive these paths, and ComputeNormals is checked last on a parsed
 * model.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "geometry/Model.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

using testing_support::MessageBoxRecorder;

bool ParseBytes(Model& model, const std::string& bytes) {
  std::vector<char> buffer(bytes.begin(), bytes.end());
  // Parse is given the length without the added NUL, so the counted bytes end where the caller's
  // text ends and text scanning still finds a terminator after them.
  buffer.push_back('\0');
  return model.Parse(buffer.data(), bytes.size());
}

void ExpectVector(const Vector3& expected, const Vector3& actual) {
  EXPECT_FLOAT_EQ(expected.x, actual.x);
  EXPECT_FLOAT_EQ(expected.y, actual.y);
  EXPECT_FLOAT_EQ(expected.z, actual.z);
}

// --------------------------------------------------------------------------------------
// Tokenizer

struct TokenCase {
  const char* text;
  int kind;
  const char* token;
  const char* rest;  // what the cursor stands on afterwards
};

// Each case runs one NextToken on its own text. Commas and semicolons end a token but braces do
// not, so "2}" and "Geometry{" stay whole while "abc;def" stops at the semicolon. A sign or an
// exponent gives the integer kind even to fractional text, and keywords match only with their
// exact case.
TEST(ModelTokenizerTest, KindsTextsAndCursor) {
  const TokenCase cases[] = {
      {"15 x", Model::kTokenInteger, "15", " x"},
      {"1.5 x", Model::kTokenReal, "1.5", " x"},
      {"-1.5", Model::kTokenInteger, "-1.5", ""},
      {"1e-2", Model::kTokenInteger, "1e-2", ""},
      {"0.010\n", Model::kTokenReal, "0.010", "\n"},
      {",5", Model::kTokenComma, ",", "5"},
      {";", Model::kTokenSemicolon, ";", ""},
      {"{ a", Model::kTokenOpenBrace, "{", " a"},
      {"}", Model::kTokenCloseBrace, "}", ""},
      {"2}", Model::kTokenInteger, "2}", ""},
      {"  \r\n\tGeometry {", Model::kTokenGeometry, "Geometry", " {"},
      {"Geometry{", Model::kTokenWord, "Geometry{", ""},
      {"Geometry, 1", Model::kTokenWord, "Geometry", ", 1"},
      {"abc;def", Model::kTokenWord, "abc", ";def"},
      {"Tindercap", Model::kTokenTindercap, "Tindercap", ""},
      {"TextureInfo", Model::kTokenTextureInfo, "TextureInfo", ""},
      {"TextureName", Model::kTokenTextureName, "TextureName", ""},
      {"KeyFrame", Model::kTokenKeyFrame, "KeyFrame", ""},
      {"Frame", Model::kTokenFrame, "Frame", ""},
      {"NumFrames", Model::kTokenNumFrames, "NumFrames", ""},
      {"TMMatrices", Model::kTokenTMMatrices, "TMMatrices", ""},
      {"geometry", Model::kTokenWord, "geometry", ""},
  };
  for (const TokenCase& c : cases) {
    Model model;
    std::string text = c.text;
    char* cursor = text.data();
    // Pre-filled so a call that writes no token would show "unchanged" instead of the expected
    // text.
    char token[Model::kTokenBufferSize] = "unchanged";
    int kind = -1;
    EXPECT_TRUE(model.NextToken(&cursor, token, &kind));
    EXPECT_EQ(c.kind, kind) << c.text;
    EXPECT_STREQ(c.token, token) << c.text;
    EXPECT_STREQ(c.rest, cursor) << c.text;
  }
}

TEST(ModelTokenizerTest, EndOfTextKeepsTokenAndRepeats) {
  Model model;
  std::string text = " \n\t";
  char* cursor = text.data();
  char token[Model::kTokenBufferSize] = "before";
  int kind = -1;
  // At end of text each of the three calls gives kTokenEnd and leaves the token buffer with its
  // earlier text, so callers must check the kind before using the token.
  for (int i = 0; i < 3; ++i) {
    model.NextToken(&cursor, token, &kind);
    EXPECT_EQ(Model::kTokenEnd, kind);
    EXPECT_STREQ("before", token);
  }
}

TEST(ModelTokenizerTest, OverlongTokenIsCutAtTheBuffer) {
  Model model;
  std::string text = std::string(80, 'a') + " b";
  char* cursor = text.data();
  char token[Model::kTokenBufferSize];
  int kind;
  model.NextToken(&cursor, token, &kind);
  // An 80-character word is cut to kMaxTokenLength characters and the rest of its letters are
  // passed over, leaving the cursor on the space before b.
  EXPECT_EQ(Model::kMaxTokenLength, std::strlen(token));
  EXPECT_STREQ(" b", cursor);
}

// --------------------------------------------------------------------------------------
// Header

TEST(ModelHeaderTest, VersionsAndMessages) {
  // The version is compared by value, so 0.010 passes like 0.01. 1e-2, which the tokenizer gives
  // the integer kind, is refused as the wrong type, while a real of another value such as 0.03 or
  // 0.1 is refused as the wrong version. Another first word or an empty file also gets the type
  // message, and no case leaves a mesh.
  const struct {
    const char* text;
    bool ok;
    const char* message;
  } cases[] = {
      {"Tindercap 0.01\n", true, nullptr},
      {"Tindercap 0.010\n", true, nullptr},
      {"Tindercap 1e-2\n", false, "Wrong file type abort loading"},
      {"Tindercap 0.03\n", false, "Wrong file version number abort loading"},
      {"Tindercap 0.1\n", false, "Wrong file version number abort loading"},
      {"Tinder 0.01\n", false, "Wrong file type abort loading"},
      {"", false, "Wrong file type abort loading"},
  };
  for (const auto& c : cases) {
    MessageBoxRecorder boxes;
    Model model;
    EXPECT_EQ(c.ok, ParseBytes(model, c.text)) << c.text;
    EXPECT_EQ(-1, model.lastMesh);
    if (c.message) {
      EXPECT_EQ(std::vector<std::string>{c.message}, boxes.texts()) << c.text;
    } else {
      EXPECT_TRUE(boxes.texts().empty()) << c.text;
    }
  }
}

// --------------------------------------------------------------------------------------
// Text form

const char kTwoObjects[] =
    "Tindercap 0.01\n"
    "First Part {\n"
    "  Geometry {\n"
    "    3;\n"
    "    1.0, 2.0, 3.0;\n"
    "    -0.5, 0, 4;\n"
    "    5, 6, 7;\n"
    "    2;\n"
    "    0, 1, 2;\n"
    "    -5, 50001, 2;\n"
    "  }\n"
    "  TextureInfo {\n"
    "    3;\n"
    "    0.25, 0.75;\n"
    "    1, 0;\n"
    "    0, 1;\n"
    "    TextureName c:\\Pelloq\\Dravik\\textures\\crate.bmp\n"
    "  }\n"
    "}\n"
    "Second {\n"
    "  Material { shiny red metal }\n"
    "  Geometry { 3; 0,0,0; 1,0,0; 0,1,0; 1; 2, 1, 0; }\n"
    "}\n";

TEST(ModelTextFormTest, TwoObjectsWithVertexBaseAxesAndTexture) {
  MessageBoxRecorder boxes;
  Model model;
  ASSERT_TRUE(ParseBytes(model, kTwoObjects));
  EXPECT_TRUE(boxes.texts().empty());
  ASSERT_EQ(1, model.lastMesh);
  // vertexBase counts every vertex read across objects: 3 in First Part plus 3 in Second gives 6.
  EXPECT_EQ(6, model.vertexBase);

  ASSERT_EQ(3, model.nverts[0]);
  // The file's (1.0, 2.0, 3.0) is stored as (x, z, -y), giving (1, 3, -2); (-0.5, 0, 4) likewise
  // becomes (-0.5, 4, 0).
  ExpectVector({1, 3, -2}, model.verts[0][0]);
  ExpectVector({-0.5f, 4, 0}, model.verts[0][1]);
  ASSERT_EQ(2, model.nfaces[0]);
  ExpectVector({0, 1, 2}, model.faces[0][0]);
  ExpectVector({0, 0, 2}, model.faces[0][1]);  // -5 and 50,001 count as 0
  ASSERT_EQ(3u, model.uv[0].size());
  // Texture pairs are kept as written, x then y, without the axis change applied to positions.
  EXPECT_FLOAT_EQ(0.25f, model.uv[0][0].x);
  EXPECT_FLOAT_EQ(0.75f, model.uv[0][0].y);
  EXPECT_EQ("c:\\Pelloq\\Dravik\\textures\\crate.bmp", model.texName[0]);
  // An object with no KeyFrame block gets the static mesh type.
  EXPECT_EQ(Model::kStatic, model.meshType[0]);

  // The unknown item is skipped; index 0 of the second object is global vertex 3.
  ASSERT_EQ(1, model.nfaces[1]);
  // The file's 2, 1, 0 each gain the first object's 3 vertices, giving (5, 4, 3).
  ExpectVector({5, 4, 3}, model.faces[1][0]);
  // With no texture block the name holds no value and there are no pairs, unlike the empty name
  // tested further on.
  EXPECT_FALSE(model.texName[1].has_value());
  EXPECT_TRUE(model.uv[1].empty());
}

TEST(ModelTextFormTest, HeaderAloneHasNoMesh) {
  Model model;
  // A header with no objects still parses and leaves lastMesh at -1.
  EXPECT_TRUE(ParseBytes(model, "Tindercap 0.01\n"));
  EXPECT_EQ(-1, model.lastMesh);
}

TEST(ModelTextFormTest, NegativeRealCountIsAnIntegerTokenOfValueZero) {
  Model model;
  // -0.5 gets the integer kind, as in the tokenizer table, and counts as zero vertices, so one
  // mesh exists with no positions and the following 0 is its face count.
  ASSERT_TRUE(ParseBytes(model, "Tindercap 0.01\nA { Geometry { -0.5; 0; } }"));
  EXPECT_EQ(0, model.lastMesh);
  EXPECT_EQ(0, model.nverts[0]);
}

TEST(ModelTextFormTest, FaceIndexFiftyThousandIsKept) {
  // The mesh has 50,001 vertices, so 50,000 is its last index; it is kept as given, while 50,001
  // in the two-object text was read as 0.
  std::string text = "Tindercap 0.01\nBig { Geometry { 50001;\n";
  for (int i = 0; i < 50001; ++i) text += "0,0,0;";
  text += " 1; 50000, 0, 1; } }";
  Model model;
  ASSERT_TRUE(ParseBytes(model, text));
  EXPECT_FLOAT_EQ(50000, model.faces[0][0].x);
}

TEST(ModelTextFormTest, VertexFramesAfterTheKeyFrameBlock) {
  const char text[] =
      "Tindercap 0.01\n"
      "Flag {\n"
      "  KeyFrame { NumFrames 2\n"
      "    Geometry { 1; 1,2,3; 0; }\n"
      "    TextureInfo { 1; 0.5, 0.5; TextureName cloth.bmp }\n"
      "  }\n"
      "  Frame { 4, 5, 6; }\n"
      "  Frame { 7, 8, 9; }\n"
      "}\n";
  MessageBoxRecorder boxes;
  Model model;
  ASSERT_TRUE(ParseBytes(model, text)) << ::testing::PrintToString(boxes.texts());
  EXPECT_EQ(Model::kVertexFrames, model.meshType[0]);
  // NumFrames gives the frame count, and the two Frame blocks after the key frame block each add
  // one set of positions.
  EXPECT_EQ(2, model.numFrames[0]);
  ExpectVector({1, 3, -2}, model.verts[0][0]);
  ASSERT_EQ(2u, model.frames[0].size());
  // Frame positions get the same (x, z, -y) change: (4, 5, 6) becomes (4, 6, -5).
  ExpectVector({4, 6, -5}, model.frames[0][0][0]);
  ExpectVector({7, 9, -8}, model.frames[0][1][0]);
  // The texture block inside the key frame block names the mesh's texture.
  EXPECT_EQ("cloth.bmp", model.texName[0]);
}

TEST(ModelTextFormTest, MatricesKeepTheirAxesAndFileRowsBecomeColumns) {
  // No texture block: exactly one token (the key frame's "}") is skipped before TMMatrices.
  const char text[] =
      "Tindercap 0.01\n"
      "Arm {\n"
      "  KeyFrame { NumFrames 1\n"
      "    Geometry { 1; 1,2,3; 0; }\n"
      "  }\n"
      "  TMMatrices {\n"
      "    1,0,0; 0,1,0; 0,0,1; 0,0,0;\n"
      "    1,2,3; 4,5,6; 7,8,9; 10,11,12;\n"
      "  }\n"
      "}\n";
  Model model;
  ASSERT_TRUE(ParseBytes(model, text));
  EXPECT_EQ(Model::kMatrixFrames, model.meshType[0]);
  // NumFrames 1 yields two matrices, one more than the frame count.
  ASSERT_EQ(2u, model.tm[0].size());
  const Matrix43& m = model.tm[0][1];
  // File row k becomes column k, so the second matrix, written 1,2,3; 4,5,6; 7,8,9; 10,11,12, has
  // m[0] = 1, 4, 7, 10, with no axis change applied.
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(3 * k + 1, m.m[0][k]);
    EXPECT_DOUBLE_EQ(3 * k + 2, m.m[1][k]);
    EXPECT_DOUBLE_EQ(3 * k + 3, m.m[2][k]);
  }
}

TEST(ModelTextFormTest, UnknownItemWithNestedBlockEndsAtInnerBrace) {
  // The inner "}" ends the unknown item and the next one ends the object, so the outer
  // "}" is read as the next object list entry, which is not a word: the list ends.
  const char text[] =
      "Tindercap 0.01\n"
      "Box { Geometry { 0; 0; } Material { Inner { a } } }\n";
  Model model;
  EXPECT_TRUE(ParseBytes(model, text));
  // Only the Box object was read, and the parse still succeeds.
  EXPECT_EQ(0, model.lastMesh);
}

// The count before the pairs is not trusted: one pair per vertex is read whatever it says.
TEST(ModelTextFormTest, TextureBlocksGiveOnePairPerVertexWhateverTheirCount) {
  const std::string geometry = "Geometry { 3; 0,0,0; 1,0,0; 0,1,0; 1; 0,1,2; }";
  for (const char* count : {"0", "3", "7"}) {
    const std::string texture =
        std::string("TextureInfo { ") + count + "; 0.5,0.25; 1,0; 0,1; TextureName wall.bmp }";
    Model model;
    ASSERT_TRUE(ParseBytes(model, "Tindercap 0.01\nBox { " + geometry + " " + texture + " }\n")) << count;
    EXPECT_EQ("wall.bmp", model.texName[0]) << count;
    ASSERT_EQ(3u, model.uv[0].size()) << count;
    // Pairs fill Vector3 x and y with z 0, and the third pair (0, 1) lands at index 2, the mesh's
    // last vertex.
    ExpectVector({0.5f, 0.25f, 0}, model.uv[0][0]);
    ExpectVector({0, 1, 0}, model.uv[0][2]);
  }
}

// A texture block before the geometry has no vertex to give coordinates to.
TEST(ModelTextFormTest, TextureBlockBeforeTheGeometryLeavesTheMeshUntextured) {
  Model model;
  ASSERT_TRUE(ParseBytes(model, "Tindercap 0.01\nBox { TextureInfo { 0; TextureName wall.bmp } "
                                "Geometry { 3; 0,0,0; 1,0,0; 0,1,0; 1; 0,1,2; } }\n"));
  // The block still parses, but neither its name nor any pair carries over to the geometry read
  // after it.
  EXPECT_FALSE(model.texName[0].has_value());
  EXPECT_TRUE(model.uv[0].empty());
}

// "TextureName }" names an empty file, which is not the same as naming none.
TEST(ModelTextFormTest, AnEmptyTextureNameIsKeptApartFromNone) {
  Model model;
  ASSERT_TRUE(ParseBytes(model, "Tindercap 0.01\nBox { Geometry { 1; 0,0,0; 0; } TextureInfo { 1; 0,0; TextureName } }"));
  ASSERT_TRUE(model.texName[0].has_value());
  // The brace right after TextureName closes the texture block instead of becoming the name, and
  // the one pair for the mesh's one vertex is kept.
  EXPECT_EQ("", *model.texName[0]);
  EXPECT_EQ(1u, model.uv[0].size());
}

// Every failure: the text, and the messages it shows in order.
struct FailureCase {
  std::string text;
  std::vector<std::string> messages;
};

// `count` words of 45 characters each.
std::string LongName(int count) {
  std::string name;
  // Each word repeats its own letter, from a upwards, and ends in a space, so count words give 46
  // times count characters.
  for (int i = 0; i < count; ++i) name += std::string(45, static_cast<char>('a' + i)) + " ";
  return name;
}

// Wraps body in the text header and a single object named Obj.
std::string Object(const std::string& body) { return "Tindercap 0.01\nObj { " + body + " }\n"; }

const char kEnd[] = "Unexpected end of file in file loading, aborting";
const char kTooLong[] = "Name too long in file loading, aborting";

TEST(ModelTextFormTest, FailuresShowTheirMessagesAndRefuse) {
  const std::string triangle = "Geometry { 3; 0,0,0; 1,0,0; 0,1,0; 1; 0,1,2; }";
  std::string manyObjects = "Tindercap 0.01\n";
  // 51 empty objects are enough to reach the object limit.
  for (int i = 0; i < 51; ++i) manyObjects += "O { }\n";
  // Each text must fail with exactly these messages in this order. A real where a count belongs,
  // even the face count, gives the vertices-number message, and a face count too large for the
  // remaining text runs into the end-of-file message. Failures inside key-frame geometry, frame
  // and matrix blocks show the inner message and then the outer one, while a bad texture block
  // inside a key frame shows only its own.
  const FailureCase cases[] = {
      {Object("Geometry 3; }"), {"Invalid open brace in load geometry"}},
      {Object("Geometry { x; }"), {"Invalid vertices number in file loading, aborting"}},
      {Object("Geometry { -2; }"), {"Invalid vertices number in file loading, aborting"}},
      {Object("Geometry { 0; 1.5; }"), {"Invalid vertices number in file loading, aborting"}},
      {Object("Geometry { 0; 0; ]"), {"bad brace 1"}},
      {Object("Geometry { 3; 0,0,0; 1,0,0; 0,1,0; 1; 0,1,3; }"), {"Invalid face index in file loading, aborting"}},
      {Object(triangle + " " + triangle), {"Second geometry block in object, aborting"}},
      {Object("Geometry { 70000; }"), {"Too many vertices in file loading, aborting"}},
      {Object("Geometry { 1; 0,0,0; 1000000000; }"), {kEnd}},
      {Object(triangle + " TextureInfo 3; }"), {"bad open brace 3"}},
      {Object(triangle + " TextureInfo { 3; 0,0; 0,0; 0,0; Name a }"), {"bad texture file name"}},
      {Object(triangle + " TextureInfo { 3; 0,0; 0,0; 0,0; TextureName " + std::string(50, 'a') + " " +
              std::string(50, 'b') + " }"),
       {kTooLong}},
      {Object(std::string(60, 'n') + " }"), {kTooLong}},
      {"Tindercap 0.01\nObj " + LongName(5) + " {", {kTooLong}},  // 5 x 45 characters
      {manyObjects, {"Too many objects in file loading, aborting"}},
      {Object("KeyFrame NumFrames 1 }"), {"Invalid open brace in load geometry"}},
      {Object("KeyFrame { Frames 1 }"), {"Invalid frame number identifier in file loading, aborting"}},
      {Object("KeyFrame { NumFrames x }"), {"Invalid number of frames in file loading, aborting"}},
      {Object("KeyFrame { NumFrames -1 }"), {"Invalid number of frames in file loading, aborting"}},
      {Object("KeyFrame { NumFrames 51 }"), {"Invalid number of frames in file loading, aborting"}},
      {Object("KeyFrame { NumFrames 1 Frame }"), {"Invalid key frame format"}},
      {Object("KeyFrame { NumFrames 1 Geometry 3 }"),
       {"Invalid open brace in load geometry", "Cannot parse keyframe geometry"}},
      {Object("KeyFrame { NumFrames 1 Geometry { 1; 0,0,0; 0; } } Stuff { 1,2,3; } }"),
       {"Invalid frame ident in keyframe"}},
      {Object("KeyFrame { NumFrames 1 Geometry { 1; 0,0,0; 0; } } Frame { 1,2,3; ]"),
       {"Invalid closing brace on load frame identifier", "Cannot parse frame geometry"}},
      {Object("KeyFrame { NumFrames 0 Geometry { 1; 0,0,0; 0; } } TMMatrices { 1,0,0; 0,1,0; 0,0,1; 0,0,0; ]"),
       {"Invalid closing brace on load TM Matrices identifier", "Cannot parse TM Matrices"}},
      {Object("KeyFrame { NumFrames 1 Geometry { 1; 0,0,0; 0; } TextureInfo } }"), {"bad open brace 3"}},
      // Text ending inside an object name, an unknown item and a texture name.
      {"Tindercap 0.01\nObject name without brace", {kEnd}},
      {"Tindercap 0.01\nObj { Material { shiny", {kEnd}},
      {"Tindercap 0.01\nObj { " + triangle + " TextureInfo { 3; 0,0; 0,0; 0,0; TextureName wall", {kEnd}},
  };
  for (const FailureCase& c : cases) {
    MessageBoxRecorder boxes;
    Model model;
    EXPECT_FALSE(ParseBytes(model, c.text)) << c.text;
    // The parseOk flag must end false as well as the return value.
    EXPECT_FALSE(model.parseOk);
    EXPECT_EQ(c.messages, boxes.texts()) << c.text;
  }
}

TEST(ModelTextFormTest, EveryTruncationInsideTheObjectIsRefused) {
  const std::string text = kTwoObjects;
  const size_t header = std::strlen("Tindercap 0.01\n");
  const size_t lastBrace = text.rfind('}');
  const size_t firstObjectEnd = text.find("}\nSecond") + 1;
  // Cuts kTwoObjects at every length from one byte past the header up to just before the last
  // brace. Only the two cuts that end right after the first object's brace or its newline are
  // skipped, since those leave a whole file, and every other cut must fail with a message.
  for (size_t length = header + 1; length < lastBrace; ++length) {
    if (length >= firstObjectEnd && length <= firstObjectEnd + 1) continue;  // between objects
    MessageBoxRecorder boxes;
    Model model;
    EXPECT_FALSE(ParseBytes(model, text.substr(0, length))) << length;
    EXPECT_FALSE(boxes.texts().empty()) << length;
  }
}

// --------------------------------------------------------------------------------------
// Binary form

class Bytes {
 public:
  // Appends raw text with no terminator, as the binary header is written.
  Bytes& Text(const std::string& text) {
    data_ += text;
    return *this;
  }
  // Names are NUL-terminated, so an empty name is a single NUL byte.
  Bytes& Name(const std::string& name) {
    data_ += name;
    data_ += '\0';
    return *this;
  }
  Bytes& U8(uint8_t v) {
    data_ += static_cast<char>(v);
    return *this;
  }
  // Multi-byte values are written low byte first, and only the low 16 bits of v are kept.
  Bytes& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  Bytes& U32(unsigned v) { return U16(v & 0xFFFF).U16(v >> 16); }
  // Writes the float's 32-bit pattern, low byte first.
  Bytes& F32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return U32(bits);
  }
  // The six bytes after a chunk id: a 16-bit and a 32-bit field, both zero here; for the unknown
  // chunks in the fixture the 32-bit field holds the body length.
  Bytes& Head() { return U16(0).U32(0); }
  // An object starts with a newline byte, its NUL-terminated name and the value 4, and is closed
  // later by a separate 5.
  Bytes& Object(const std::string& name) { return U8('\n').Name(name).U16(4); }
  Bytes& Geometry(const std::vector<Vector3>& positions, const std::vector<unsigned>& indices) {
    // Chunk 1 holds the vertex count, three floats per vertex, the face count (indices divided by
    // 3), the 16-bit indices and a closing 5.
    U16(1).Head().U16(positions.size());
    for (const Vector3& p : positions) F32(p.x).F32(p.y).F32(p.z);
    U16(indices.size() / 3);
    for (unsigned i : indices) U16(i);
    return U16(5);
  }
  Bytes& Texture(const std::vector<float>& pairs, const std::string& name) {
    // The head's count is taken from the pairs given, two floats per pair.
    return Texture(pairs, name, pairs.size() / 2);
  }
  // A texture chunk whose third head field holds `count`.
  Bytes& Texture(const std::vector<float>& pairs, const std::string& name, unsigned count) {
    U16(3).Head().U16(count);
    for (float f : pairs) F32(f);
    // After the pairs come the value 2, the name and a 0; the caller writes the 5 that ends the
    // chunk.
    return U16(2).Name(name).U16(0);
  }
  // A newline byte, an empty name and 0 end the object list.
  Bytes& Terminator() { return U8('\n').Name("").U16(0); }
  const std::string& str() const { return data_; }

 private:
  std::string data_;
};

Bytes BinaryFixture() {
  Bytes b;
  b.Text("Tindercap 0.02");
  // Base holds a three-vertex geometry chunk with one face and a texture chunk, then two unknown
  // chunks skipped by their length fields.
  b.Object("Base").Geometry({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1, 2});
  b.Texture({0.25f, 0.75f, 1, 0, 0, 1}, "c:\\Pelloq\\Dravik\\textures\\crate.bmp");
  b.U16(42).U16(0).U32(0).U16(5);                 // an unknown chunk of length 0
  b.U16(43).U16(0).U32(3).Text("abc").U16(5);     // and one with a body
  // Closes the Base object.
  b.U16(5);
  // A mesh with two vertex frames.
  b.Object("Flag").U16(6).Head().U16(2).Geometry({{0, 0, 0}}, {});
  // Chunk 7 is one vertex frame: the value 4, one position, then 5; two such chunks match the
  // key-frame head's count of 2.
  b.U16(7).U16(4).F32(1).F32(2).F32(3).U16(5);
  b.U16(7).U16(4).F32(4).F32(5).F32(6).U16(5);
  // Closes the Flag object.
  b.U16(5);
  // A mesh with per-frame matrices.
  b.Object("Arm").U16(6).Head().U16(1).Geometry({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  // Chunk 8 carries matrices with no count of its own: 24 floats make two matrices of 12, one more
  // than the frame count of 1.
  b.U16(8).U16(0);
  for (int i = 0; i < 24; ++i) b.F32(static_cast<float>(i));
  // The first 5 closes the matrix chunk and the second closes the Arm object.
  b.U16(5).U16(5);
  b.Terminator();
  return b;
}

TEST(ModelBinaryFormTest, ObjectsFramesMatricesAndUnknownChunks) {
  MessageBoxRecorder boxes;
  Model model;
  ASSERT_TRUE(ParseBytes(model, BinaryFixture().str())) << ::testing::PrintToString(boxes.texts());
  // Three objects give lastMesh 2.
  ASSERT_EQ(2, model.lastMesh);

  ExpectVector({1, 3, -2}, model.verts[0][0]);
  ExpectVector({0, 1, 2}, model.faces[0][0]);
  EXPECT_FLOAT_EQ(0.75f, model.uv[0][0].y);
  EXPECT_EQ("c:\\Pelloq\\Dravik\\textures\\crate.bmp", model.texName[0]);

  EXPECT_EQ(Model::kVertexFrames, model.meshType[1]);
  EXPECT_EQ(2, model.numFrames[1]);
  // Frame 0 comes from the first Frame chunk's (1, 2, 3), not from the key-frame geometry's (0, 0,
  // 0).
  ExpectVector({1, 3, -2}, model.frames[1][0][0]);
  ExpectVector({4, 6, -5}, model.frames[1][1][0]);

  EXPECT_EQ(Model::kMatrixFrames, model.meshType[2]);
  ExpectVector({4, 5, 6}, model.faces[2][0]);  // after the 3 + 1 vertices before
  ASSERT_EQ(2u, model.tm[2].size());
  // The second matrix holds 12 to 23, and file row k fills column k: m[0][0] = 12, m[1][0] = 13
  // and m[2][3] = 23.
  EXPECT_DOUBLE_EQ(12, model.tm[2][1].m[0][0]);
  EXPECT_DOUBLE_EQ(13, model.tm[2][1].m[1][0]);
  EXPECT_DOUBLE_EQ(23, model.tm[2][1].m[2][3]);
}

// The third head field of a texture chunk is not trusted, and a lone NUL names an empty file.
TEST(ModelBinaryFormTest, TextureChunksGiveOnePairPerVertexWhateverTheirHead) {
  const struct {
    unsigned count;
    std::string name;
  } cases[] = {{0, "wall.bmp"}, {3, "wall.bmp"}, {9, "wall.bmp"}, {3, ""}};
  for (const auto& c : cases) {
    Bytes b;
    b.Text("Tindercap 0.02").Object("Box").Geometry({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // The count argument lands in the head's third field while three pairs are always written.
    b.Texture({0.5f, 0.25f, 1, 0, 0, 1}, c.name, c.count).U16(5).Terminator();
    Model model;
    ASSERT_TRUE(ParseBytes(model, b.str())) << c.count;
    ASSERT_TRUE(model.texName[0].has_value()) << c.count;
    EXPECT_EQ(c.name, *model.texName[0]) << c.count;
    ASSERT_EQ(3u, model.uv[0].size()) << c.count;
    ExpectVector({0.5f, 0.25f, 0}, model.uv[0][0]);
    ExpectVector({0, 1, 0}, model.uv[0][2]);
  }
}

TEST(ModelBinaryFormTest, EveryTruncationIsRefusedWithAMessage) {
  const std::string bytes = BinaryFixture().str();
  const size_t header = std::strlen("Tindercap 0.02");
  // Every prefix from the bare header up to one byte short of the whole fixture must fail with a
  // message, including cuts inside unknown chunk bodies.
  for (size_t length = header; length < bytes.size(); ++length) {
    MessageBoxRecorder boxes;
    Model model;
    EXPECT_FALSE(ParseBytes(model, bytes.substr(0, length))) << length;
    EXPECT_FALSE(boxes.texts().empty()) << length;
    model.ComputeNormals();  // the meshes kept so far stay consistent
  }
}

TEST(ModelBinaryFormTest, FailuresShowTheirMessages) {
  // Wraps the body in the binary header and one object named O, then closes the object and ends
  // the list.
  const auto object = [](const std::function<void(Bytes&)>& body) {
    Bytes b;
    b.Text("Tindercap 0.02").Object("O");
    body(b);
    return b.U16(5).Terminator().str();
  };
  const Vector3 o(0, 0, 0);
  // Face (0, 0, 1) names vertex 1 of a one-vertex mesh; a geometry chunk closed by 6 instead of 5
  // gives bad brace 3; a 9 where the 2 before a texture name belongs gives the name message. A
  // 100-character name is too long, and 51 frames are too many. Chunk 3 in place of the key-frame
  // geometry breaks the key-frame format, and a frame chunk whose 4 is a 3 shows only the outer
  // frame message, unlike the text form. An unknown chunk closed by 4 breaks its chunk end, and a
  // length of 1000 runs past the data.
  const FailureCase cases[] = {
      {object([&](Bytes& b) { b.Geometry({o}, {0, 0, 1}); }), {"Invalid face index in file loading, aborting"}},
      {object([&](Bytes& b) { b.Geometry({o}, {}).Geometry({o}, {}); }), {"Second geometry block in object, aborting"}},
      {object([&](Bytes& b) { b.U16(1).Head().U16(1).F32(0).F32(0).F32(0).U16(0).U16(6); }), {"bad brace 3"}},
      {object([&](Bytes& b) { b.Geometry({o}, {}).U16(3).Head().U16(1).F32(0).F32(0).U16(9); }),
       {"bad texture file name"}},
      {object([&](Bytes& b) { b.Geometry({o}, {}).Texture({0, 0}, std::string(100, 'a')); }), {kTooLong}},
      {object([&](Bytes& b) { b.U16(6).Head().U16(51); }), {"Invalid number of frames in file loading, aborting"}},
      {object([&](Bytes& b) { b.U16(6).Head().U16(1).U16(3); }), {"Invalid key frame format"}},
      {object([&](Bytes& b) { b.U16(6).Head().U16(1).Geometry({o}, {}).U16(9); }),
       {"Invalid frame ident in keyframe"}},
      {object([&](Bytes& b) { b.U16(6).Head().U16(1).Geometry({o}, {}).U16(7).U16(3); }),
       {"Cannot parse frame geometry"}},
      {object([&](Bytes& b) {
         b.U16(6).Head().U16(0).Geometry({o}, {}).U16(8).U16(0);
         for (int i = 0; i < 12; ++i) b.F32(0);
         b.U16(4);
       }),
       {"Invalid closing brace on load TM Matrices identifier", "Cannot parse TM Matrices"}},
      {object([&](Bytes& b) { b.U16(42).U16(0).U32(0).U16(4); }), {"Invalid chunk end in file loading, aborting"}},
      {object([&](Bytes& b) { b.U16(42).U16(0).U32(1000).U16(5); }), {kEnd}},
  };
  for (const FailureCase& c : cases) {
    MessageBoxRecorder boxes;
    Model model;
    EXPECT_FALSE(ParseBytes(model, c.text));
    EXPECT_EQ(c.messages, boxes.texts());
  }
}

TEST(ModelBinaryFormTest, TotalVerticesBeyondSixteenBitsAreRefused) {
  Bytes b;
  b.Text("Tindercap 0.02");
  for (int i = 0; i < 2; ++i) {
    // Each object holds 40,000 vertices and no faces; 80,000 in all is more than 16 bits can
    // count, so the first mesh is kept and the second is refused with none of its vertices
    // counted.
    b.Object("Half").U16(1).Head().U16(40000);
    for (int v = 0; v < 40000 * 3; ++v) b.F32(0);
    // No faces, then the 5 that closes the geometry chunk and the 5 that closes the object.
    b.U16(0).U16(5).U16(5);
  }
  b.Terminator();
  MessageBoxRecorder boxes;
  Model model;
  EXPECT_FALSE(ParseBytes(model, b.str()));
  EXPECT_EQ(std::vector<std::string>{"Too many vertices in file loading, aborting"}, boxes.texts());
  EXPECT_EQ(40000, model.nverts[0]);
  EXPECT_EQ(0, model.nverts[1]);
}

// --------------------------------------------------------------------------------------
// Normals and copies

TEST(ModelGeometryTest, FlatNormalsFromTheLastTriangle) {
  const char text[] =
      "Tindercap 0.01\n"
      "A { Geometry { 1; 9,9,9; 0; } }\n"
      "B { Geometry { 5;\n"
      "  0,0,0; 1,0,0; 0,1,0; 0,0,1; 0,0,0.00005;\n"
      "  3; 0,1,2; 0,3,1; 0,4,2; } }\n";
  Model model;
  ASSERT_TRUE(ParseBytes(model, text));
  model.ComputeNormals();
  // One normal is stored per vertex of the mesh.
  ASSERT_EQ(5u, model.normals[1].size());
  // Stored positions are (x, z, -y): the second triangle's normal, L1-normalised.
  const Vector3 second = (model.verts[1][3] - model.verts[1][0]).Cross(model.verts[1][1] - model.verts[1][0]);
  Vector3 expected = second;
  expected.Normalize();
  // Vertices 1 and 3 keep the second triangle's normal. The third triangle, 0, 4, 2, is nearly
  // flat because vertex 4 lies 0.00005 from vertex 0, and as the last triangle naming vertices 0
  // and 2 it leaves them at zero.
  ExpectVector(expected, model.normals[1][1]);
  ExpectVector(expected, model.normals[1][3]);
  ExpectVector({0, 0, 0}, model.normals[1][0]);  // the degenerate third triangle came last
  ExpectVector({0, 0, 0}, model.normals[1][2]);
  ExpectVector({0, 0, 0}, model.normals[0][0]);  // named by no triangle
}

}  // namespace
