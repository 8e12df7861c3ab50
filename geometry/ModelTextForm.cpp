// The text form of a model file (version 0.01), and the header both forms share. The readers
// walk the tokens of TextTokenizer, each block checking its braces, keywords and counts, and
// hand what they read to the mesh assembly of Model.cpp (BeginMesh, CommitGeometry, ...),
// which keeps the per-mesh arrays consistent. The end of the text or an over-long token inside
// a block ends the parse with a message.
#include "geometry/Model.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "geometry/ModelFormat.h"
#include "geometry/TextTokenizer.h"

namespace {

// The largest face index the text form keeps; others become 0.
constexpr int kMaxTextIndex = 50000;

// The real conversion of a token: its longest leading number, 0 when there is none.
// Independent of the process's locale.
double ToReal(const char* text) {
  if (*text == '+') ++text;
  double value = 0;
  std::from_chars(text, text + std::strlen(text), value);
  return value;
}

// The integer conversion of a token: its leading digits with their sign, 0 when there are
// none; values beyond int are saturated.
int ToInt(const char* text) {
  if (*text == '+') ++text;
  long long value = 0;
  const auto result = std::from_chars(text, text + std::strlen(text), value);
  if (result.ec == std::errc::result_out_of_range) return *text == '-' ? INT32_MIN : INT32_MAX;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

}  // namespace

bool Model::ParseHeader(char** cursor, bool* isText) {
  char token[kTokenBufferSize];
  int kind;
  NextToken(cursor, token, &kind);
  if (kind != kTokenTindercap) return Fail("Wrong file type abort loading");
  NextToken(cursor, token, &kind);
  if (kind != kTokenReal) return Fail("Wrong file type abort loading");
  const double version = ToReal(token);
  if (version == 0.01) {
    *isText = true;
  } else if (version == 0.02) {
    *isText = false;
  } else {
    return Fail("Wrong file version number abort loading");
  }
  return true;
}

bool Model::NextToken(char** cursor, char* tokenText, int* kind) {
  TextTokenizer::Next(cursor, tokenText, kind, true, &tokenCut_);
  return true;
}

// The next token inside a block: the end of the text or an over-long token ends the parse.
bool Model::ReadToken(char** cursor, char* tokenText, int* kind) {
  NextToken(cursor, tokenText, kind);
  if (*kind == kTokenEnd) return Fail(ModelFormat::kEndOfFile);
  if (tokenCut_) return Fail(ModelFormat::kNameTooLong);
  return true;
}

// A real value and the separator token after it.
bool Model::ReadNumber(char** cursor, double* value) {
  char token[kTokenBufferSize];
  int kind;
  if (!ReadToken(cursor, token, &kind)) return false;
  *value = ToReal(token);
  return ReadToken(cursor, token, &kind);
}

bool Model::ReadPosition(char** cursor, Vector3* position) {
  double x, y, z;
  if (!ReadNumber(cursor, &x) || !ReadNumber(cursor, &y) || !ReadNumber(cursor, &z)) return false;
  *position = ModelFormat::Exchanged(x, y, z);
  return true;
}

// A vertex or triangle count (an integer token) and the separator after it.
bool Model::ReadCount(char** cursor, int* count) {
  char token[kTokenBufferSize];
  int kind;
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenInteger) return Fail(ModelFormat::kBadVertexCount);
  *count = ToInt(token);
  if (*count < 0) return Fail(ModelFormat::kBadVertexCount);
  return ReadToken(cursor, token, &kind);
}

// One corner of a triangle and its separator: an index outside 0 .. 50,000 counts as 0,
// and the index must name a vertex of the mesh.
bool Model::ReadFaceIndex(char** cursor, int meshVerts, float* index) {
  char token[kTokenBufferSize];
  int kind;
  if (!ReadToken(cursor, token, &kind)) return false;
  int value = ToInt(token);
  if (value < 0 || value > kMaxTextIndex) value = 0;
  if (value >= meshVerts) return Fail("Invalid face index in file loading, aborting");
  *index = static_cast<float>(value + vertexBase);
  return ReadToken(cursor, token, &kind);
}

// Concatenates the tokens up to the next "}" (separators between them are lost).
bool Model::ReadNameTokens(char** cursor, size_t maxLength, std::string* name) {
  char token[kTokenBufferSize];
  int kind;
  for (;;) {
    if (!ReadToken(cursor, token, &kind)) return false;
    if (kind == kTokenCloseBrace) return true;
    *name += token;
    if (name->size() > maxLength) return Fail(ModelFormat::kNameTooLong);
  }
}

bool Model::SkipUnknownItem(char** cursor) {
  char token[kTokenBufferSize];
  int kind;
  do {
    if (!ReadToken(cursor, token, &kind)) return false;
  } while (kind != kTokenCloseBrace);
  return true;
}

bool Model::ParseObject(char** cursor) {
  char token[kTokenBufferSize];
  int kind;
  NextToken(cursor, token, &kind);
  if (kind != kTokenWord) return false;
  if (!BeginMesh()) return parseOk = false;

  // The object's name runs up to its "{"; it is not kept.
  std::string name = token;
  for (;;) {
    if (!ReadToken(cursor, token, &kind)) return parseOk = false;
    if (kind == kTokenOpenBrace) break;
    name += token;
    if (name.size() > kMaxObjectNameLength) return parseOk = Fail(ModelFormat::kNameTooLong);
  }

  for (;;) {
    if (!ReadToken(cursor, token, &kind)) return parseOk = false;
    bool ok;
    switch (kind) {
      case kTokenKeyFrame: ok = ParseKeyFrame(cursor); break;
      case kTokenGeometry: ok = ParseGeometry(cursor); break;
      case kTokenTextureInfo: ok = ParseTextureInfo(cursor); break;
      case kTokenCloseBrace: FinishMesh(); return true;
      default: ok = SkipUnknownItem(cursor); break;
    }
    if (!ok) return parseOk = false;
  }
}

bool Model::ParseGeometry(char** cursor) {
  char token[kTokenBufferSize];
  int kind;
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenOpenBrace) return Fail("Invalid open brace in load geometry");
  int count;
  if (!ReadCount(cursor, &count) || !CheckVertexCount(count)) return false;
  std::vector<Vector3> positions(count);
  for (Vector3& position : positions) {
    if (!ReadPosition(cursor, &position)) return false;
  }
  int triangleCount;
  if (!ReadCount(cursor, &triangleCount)) return false;
  // Every triangle takes several characters; a larger count cannot be in the text.
  if (static_cast<size_t>(triangleCount) > static_cast<size_t>(dataEnd_ - *cursor)) return Fail(ModelFormat::kEndOfFile);
  std::vector<Vector3> triangles(triangleCount);
  for (Vector3& triangle : triangles) {
    if (!ReadFaceIndex(cursor, count, &triangle.x) || !ReadFaceIndex(cursor, count, &triangle.y) ||
        !ReadFaceIndex(cursor, count, &triangle.z)) {
      return false;
    }
  }
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenCloseBrace) return Fail("bad brace 1");
  CommitGeometry(std::move(positions), std::move(triangles));
  return true;
}

bool Model::ParseTextureInfo(char** cursor) {
  char token[kTokenBufferSize];
  int kind;
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenOpenBrace) return Fail("bad open brace 3");
  // Two tokens (a count and its separator, written by some tools as anything) are skipped.
  if (!ReadToken(cursor, token, &kind) || !ReadToken(cursor, token, &kind)) return false;
  std::vector<Vector3> pairs(nverts[lastMesh], Vector3(0, 0, 0));
  for (Vector3& pair : pairs) {
    double u, v;
    if (!ReadNumber(cursor, &u) || !ReadNumber(cursor, &v)) return false;
    pair = Vector3(static_cast<float>(u), static_cast<float>(v), 0);
  }
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenTextureName) return Fail("bad texture file name");
  std::string name;
  if (!ReadNameTokens(cursor, kMaxNameLength, &name)) return false;
  StoreTexture(std::move(pairs), std::move(name));
  return true;
}

bool Model::ParseKeyFrame(char** cursor) {
  char token[kTokenBufferSize];
  int kind;
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenOpenBrace) return Fail("Invalid open brace in load geometry");
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenNumFrames) return Fail("Invalid frame number identifier in file loading, aborting");
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenInteger) return Fail(ModelFormat::kBadFrameCount);
  const int count = ToInt(token);
  if (!BeginKeyFrame(count)) return false;

  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenGeometry) return Fail("Invalid key frame format");
  if (!ParseGeometry(cursor)) return Fail("Cannot parse keyframe geometry");
  // The token after the geometry (and after the texture block when there is one) closes
  // the key-frame block; the animation data follows it.
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind == kTokenTextureInfo) {
    if (!ParseTextureInfo(cursor) || !ReadToken(cursor, token, &kind)) return false;
  }

  frameCounter = 0;
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind == kTokenTMMatrices) {
    if (!ParseTMMatrices(cursor)) return Fail("Cannot parse TM Matrices");
    return true;
  }
  for (int f = 0; f < count; ++f) {
    if (kind != kTokenFrame) return Fail("Invalid frame ident in keyframe");
    if (!ParseFrame(cursor)) return Fail("Cannot parse frame geometry");
    if (f < count - 1 && !ReadToken(cursor, token, &kind)) return false;
  }
  return true;
}

bool Model::ParseTMMatrices(char** cursor) {
  char token[kTokenBufferSize];
  int kind;
  meshType[lastMesh] = kMatrixFrames;
  if (!ReadToken(cursor, token, &kind)) return false;
  // File row k of each matrix becomes column k.
  std::vector<Matrix43> matrices(numFrames[lastMesh] + 1);
  for (Matrix43& matrix : matrices) {
    for (int k = 0; k < 4; ++k) {
      for (int r = 0; r < 3; ++r) {
        if (!ReadNumber(cursor, &matrix.m[r][k])) return false;
      }
    }
  }
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenCloseBrace) return Fail("Invalid closing brace on load TM Matrices identifier");
  tm[lastMesh] = std::move(matrices);
  return true;
}

bool Model::ParseFrame(char** cursor) {
  char token[kTokenBufferSize];
  int kind;
  if (!ReadToken(cursor, token, &kind)) return false;
  std::vector<Vector3> positions(nverts[lastMesh]);
  for (Vector3& position : positions) {
    if (!ReadPosition(cursor, &position)) return false;
  }
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenCloseBrace) return Fail("Invalid closing brace on load frame identifier");
  CommitFrame(std::move(positions));
  return true;
}
