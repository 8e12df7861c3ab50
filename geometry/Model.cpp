#include "geometry/Model.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "geometry/ModelVertex.h"
#include "geometry/Profiler.h"
#include "geometry/ScreenVertex.h"
#include "geometry/TextTokenizer.h"
#include "geometry/TextureSource.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/sys/File.h"
#include "platform/sys/MessageBox.h"

namespace {

const char kEndOfFile[] = "Unexpected end of file in file loading, aborting";
const char kNameTooLong[] = "Name too long in file loading, aborting";
const char kBadVertexCount[] = "Invalid vertices number in file loading, aborting";
const char kBadFrameCount[] = "Invalid number of frames in file loading, aborting";

// Binary tags.
enum : unsigned {
  kTagGeometry = 1,
  kTagTextureName = 2,
  kTagTexture = 3,
  kTagObject = 4,
  kTagEnd = 5,
  kTagKeyFrame = 6,
  kTagFrame = 7,
  kTagMatrices = 8,
};
// The tag that opens a frame body.
constexpr unsigned kFrameStart = 4;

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

// A file position (x, y, z) is kept as (x, z, -y).
Vector3 Exchanged(double x, double y, double z) {
  return Vector3(static_cast<float>(x), static_cast<float>(z), -static_cast<float>(y));
}

}  // namespace

Model::Model() { Init(); }

Model::~Model() { Release(); }

void Model::Init() {
  billboardBuilt = false;
  loaded = false;
  parseOk = true;
  totalVerts = totalFaces = vertexBase = currentFrame = 0;
  lastMesh = -1;
  frameCounter = 0;
  billboardVB = vb = nullptr;
  ib = nullptr;
  for (int m = 0; m < kMaxMeshes; ++m) {
    nverts[m] = nfaces[m] = numFrames[m] = meshType[m] = 0;
    tm[m].clear();
    verts[m].clear();
    faces[m].clear();
    uv[m].clear();
    frames[m].clear();
    normals[m].clear();
    texName[m].reset();
  }
}

void Model::Release() {
  for (int m = 0; m <= lastMesh; ++m) {
    tm[m] = {};
    verts[m] = {};
    faces[m] = {};
    uv[m] = {};
    frames[m] = {};
    normals[m] = {};
    texName[m] = {};
  }
  for (gfx::VertexBuffer** buffer : {&vb, &billboardVB}) {
    if (*buffer) (*buffer)->Release();
    *buffer = nullptr;
  }
  if (ib) ib->Release();
  ib = nullptr;
  loaded = false;
}

bool Model::ReadFile(const char* path, std::vector<char>* text, bool timed) {
  sys::File* file = sys::fopen(path, "rb");
  if (!file) {
    sys::MessageBox("Error: cannot open file");
    return false;
  }
  if (timed) {
    theProfiler.Stop("Profile1");
    theProfiler.Start("Profile2");
  }
  text->assign(kMaxFileSize + 1, '\0');
  const size_t read = sys::fread(text->data(), 1, kMaxFileSize, file);
  sys::fclose(file);
  if (read >= kMaxFileSize) {
    sys::MessageBox("File size too large\nContact vendor for upgrade");
    return false;
  }
  text->resize(read + 1);
  return true;
}

void Model::LoadGeometry(const char* path) {
  Release();
  Init();
  std::vector<char> text;
  if (!ReadFile(path, &text)) return;
  if (Parse(text.data(), text.size() - 1)) ComputeTotals();
}

void Model::Load(gfx::Device* device, const char* path) {
  Release();
  Init();
  LoadAndCreateBuffers(device, path);
}

void Model::LoadAndCreateBuffers(gfx::Device* device, const char* path) {
  theProfiler.Start("Profile7");
  theProfiler.Start("Profile1");
  std::vector<char> text;
  if (!ReadFile(path, &text, true)) return;
  theProfiler.Stop("Profile2");
  theProfiler.Start("Profile3");
  if (!Parse(text.data(), text.size() - 1)) return;
  theProfiler.Stop("Profile3");
  theProfiler.Start("Profile4");
  ComputeTotals();
  for (int m = 0; m <= lastMesh; ++m) texId[m] = 0;
  // Without a device there is nothing to draw with: the geometry, texture ids and normals
  // are all the model gets.
  if (device && !CreateBuffers(device)) return;
  theProfiler.Stop("Profile4");
  theProfiler.Start("Profile5");
  RegisterTextures();
  theProfiler.Stop("Profile5");
  theProfiler.Start("Profile6");
  ComputeNormals();
  if (!device || !FillVertexBuffer() || !FillIndexBuffer()) return;
  theProfiler.Stop("Profile6");
  theProfiler.Stop("Profile7");
  loaded = true;
}

// A model without vertices or triangles gets no buffer, and the load ends unloaded as it
// does when the device refuses a buffer.
bool Model::CreateBuffers(gfx::Device* device) {
  if (totalVerts == 0 ||
      gfx::Failed(device->CreateVertexBuffer(totalVerts * sizeof(ModelVertex), gfx::USAGE_WRITEONLY | gfx::USAGE_DYNAMIC,
                                             ModelVertex::kFormat, gfx::POOL_DEFAULT, &vb))) {
    vb = nullptr;
    sys::MessageBox("Failed Vertex Buffer");
    return false;
  }
  if (totalFaces == 0 || gfx::Failed(device->CreateIndexBuffer(totalFaces * 6, gfx::USAGE_WRITEONLY, gfx::FMT_INDEX16,
                                                               gfx::POOL_DEFAULT, &ib))) {
    ib = nullptr;
    sys::MessageBox("Failed Index Buffer");
    return false;
  }
  return true;
}

// Registers each mesh's texture by its name with every backslash doubled.
void Model::RegisterTextures() {
  TextureSource* textures = TextureSource::Get();
  for (int m = 0; m <= lastMesh; ++m) {
    if (!texName[m] || texName[m]->empty() || !textures) continue;
    std::string doubled;
    for (char c : *texName[m]) {
      doubled += c;
      if (c == '\\') doubled += c;
    }
    texId[m] = textures->AddTexture(doubled.c_str());
  }
}

bool Model::FillVertexBuffer() {
  ModelVertex* out = nullptr;
  if (gfx::Failed(vb->Lock(0, totalVerts * sizeof(ModelVertex), &out, 0))) {
    sys::MessageBox("CriticalFailure 1");
    return false;
  }
  for (int m = 0; m <= lastMesh; ++m) {
    const bool textured = texId[m] != 0 && uv[m].size() == verts[m].size();
    for (int i = 0; i < nverts[m]; ++i, ++out) {
      out->x = verts[m][i].x;
      out->y = verts[m][i].y;
      out->z = verts[m][i].z;
      out->nx = normals[m][i].x;
      out->ny = normals[m][i].y;
      out->nz = normals[m][i].z;
      out->diffuse = textured ? 0x77FFFFFF : 0x77FF0000;
      out->tu0 = out->tu1 = textured ? uv[m][i].x - 1 : 0;
      out->tv0 = out->tv1 = textured ? 1 - uv[m][i].y : 0;
    }
  }
  vb->Unlock();
  return true;
}

bool Model::FillIndexBuffer() {
  uint16_t* out = nullptr;
  if (gfx::Failed(ib->Lock(0, totalFaces * 6, &out, 0))) {
    sys::MessageBox("CriticalFailure 2");
    return false;
  }
  for (int m = 0; m <= lastMesh; ++m) {
    for (const Vector3& face : faces[m]) {
      *out++ = static_cast<uint16_t>(static_cast<int>(face.x));
      *out++ = static_cast<uint16_t>(static_cast<int>(face.y));
      *out++ = static_cast<uint16_t>(static_cast<int>(face.z));
    }
  }
  ib->Unlock();
  return true;
}

void Model::Render(gfx::Device* device) {
  if (!loaded || !device) return;
  TextureSource* textures = TextureSource::Get();
  const auto texture = [&](int m) { return textures ? textures->GetTexture(texId[m]) : nullptr; };
  // Where each mesh starts in the buffers.
  int firstVertex[kMaxMeshes], firstIndex[kMaxMeshes];
  for (int m = 0, v = 0, i = 0; m <= lastMesh; v += nverts[m], i += 3 * nfaces[m], ++m) {
    firstVertex[m] = v;
    firstIndex[m] = i;
  }
  const auto draw = [&](int m) {
    device->SetTexture(0, texture(m));
    if (nfaces[m] > 0) {
      device->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, firstVertex[m], nverts[m], firstIndex[m], nfaces[m]);
    }
  };
  if (billboardBuilt) {
    device->SetStreamSource(0, billboardVB, sizeof(ScreenVertex));
    device->SetVertexShader(ScreenVertex::kFormat);
    device->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
    device->SetRenderState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
    device->SetIndices(ib, 0);
    for (int m = lastMesh; m >= 0; --m) draw(m);
  } else {
    device->SetStreamSource(0, vb, sizeof(ModelVertex));
    device->SetVertexShader(ModelVertex::kFormat);
    device->SetIndices(ib, 0);
    for (int m = 0; m <= lastMesh; ++m) {
      if (meshType[m] == kMatrixFrames && !tm[m].empty()) {
        const size_t frame = std::min<size_t>(currentFrame, tm[m].size() - 1);
        const gfx::Matrix world = tm[m][frame].ToDevice();
        device->SetTransform(gfx::TS_WORLD, &world);
      }
      draw(m);
    }
  }
  device->SetTexture(0, nullptr);
}

void Model::BuildBillboard(gfx::Device* device, const gfx::Matrix& m, int x0, int y0) {
  if (!loaded || !device) return;
  if (!billboardBuilt) {
    if (gfx::Failed(device->CreateVertexBuffer(totalVerts * sizeof(ScreenVertex),
                                               gfx::USAGE_WRITEONLY | gfx::USAGE_DYNAMIC, ScreenVertex::kFormat,
                                               gfx::POOL_DEFAULT, &billboardVB))) {
      billboardVB = nullptr;
      sys::MessageBox("Failed billboard Vertex Buffer");
      return;
    }
    billboardBuilt = true;
  }
  ScreenVertex* out = nullptr;
  if (gfx::Failed(billboardVB->Lock(0, totalVerts * sizeof(ScreenVertex), &out, 0))) {
    sys::MessageBox("CriticalFailure 1");
    return;
  }
  float zmax = -99999.9f, zmin = 99999.9f;
  ScreenVertex* v = out;
  for (int mesh = 0; mesh <= lastMesh; ++mesh) {
    const bool textured = uv[mesh].size() == verts[mesh].size();
    for (int i = 0; i < nverts[mesh]; ++i, ++v) {
      const Vector3& p = verts[mesh][i];
      const auto column = [&](int c) {
        return static_cast<float>(double(p.x) * m.m[0][c] + double(p.y) * m.m[1][c] + double(p.z) * m.m[2][c] +
                                  m.m[3][c]);
      };
      v->x = x0 + column(0);
      v->y = y0 + column(1);
      v->z = column(2);
      v->rhw = 1.0f;
      v->diffuse = 0xFFFFFFFF;
      v->u = textured ? uv[mesh][i].x - 1 : 0;
      v->v = textured ? 1 - uv[mesh][i].y : 0;
      zmax = std::max(zmax, v->z);
      zmin = std::min(zmin, v->z);
    }
  }
  // All at one depth: the middle of the range rather than a division by zero.
  for (ScreenVertex* p = out; p != v; ++p) p->z = zmax == zmin ? 0.5f : 1 - (p->z - zmin) / (zmax - zmin);
  billboardVB->Unlock();
}

void Model::SetFrame(int n) {
  if (!loaded || n < 0) return;
  ModelVertex* out = nullptr;
  if (gfx::Failed(vb->Lock(0, totalVerts * sizeof(ModelVertex), &out, 0))) {
    sys::MessageBox("CriticalFailure 1");
    return;
  }
  for (int m = 0; m <= lastMesh; out += nverts[m], ++m) {
    if (meshType[m] != kVertexFrames || n > numFrames[m]) continue;
    const std::vector<Vector3>& source = n == 0 ? verts[m] : frames[m][n - 1];
    for (int i = 0; i < nverts[m]; ++i) {
      out[i].x = source[i].x;
      out[i].y = source[i].y;
      out[i].z = source[i].z;
    }
  }
  vb->Unlock();
}

void Model::NextFrame() { StepFrame(1); }

void Model::PrevFrame() { StepFrame(-1); }

// The frame counter follows mesh 0; matrix frames are picked by Render.
void Model::StepFrame(int step) {
  if (!loaded || (meshType[0] != kVertexFrames && meshType[0] != kMatrixFrames)) return;
  currentFrame += step;
  if (currentFrame > numFrames[0]) currentFrame = 0;
  if (currentFrame < 0) currentFrame = numFrames[0];
  if (meshType[0] == kVertexFrames) SetFrame(currentFrame);
}

void Model::ComputeTotals() {
  totalVerts = totalFaces = 0;
  for (int m = 0; m <= lastMesh; ++m) {
    totalVerts += nverts[m];
    totalFaces += nfaces[m];
  }
}

void Model::GetCounts(int* verts, int* faces) const {
  *verts = totalVerts;
  *faces = totalFaces;
}

void Model::CopyMesh(Vector3** outVerts, short** outIndices) const {
  int written = 0;
  for (int m = 0; m <= lastMesh; ++m) {
    for (const Vector3& face : faces[m]) {
      if (written >= totalFaces) break;
      short* out = *outIndices + 3 * written++;
      out[0] = static_cast<short>(static_cast<uint16_t>(static_cast<int>(face.x)));
      out[1] = static_cast<short>(static_cast<uint16_t>(static_cast<int>(face.y)));
      out[2] = static_cast<short>(static_cast<uint16_t>(static_cast<int>(face.z)));
    }
  }
  written = 0;
  for (int m = 0; m <= lastMesh; ++m) {
    for (const Vector3& position : verts[m]) {
      if (written >= totalVerts) break;
      (*outVerts)[written++] = position;
    }
  }
}

void Model::ComputeNormals() {
  int base = 0;
  for (int m = 0; m <= lastMesh; ++m) {
    normals[m].assign(nverts[m], Vector3(0, 0, 0));
    for (const Vector3& face : faces[m]) {
      const int a = static_cast<int>(face.x) - base;
      const int b = static_cast<int>(face.y) - base;
      const int c = static_cast<int>(face.z) - base;
      const Vector3& p0 = verts[m][a];
      const Vector3& p1 = verts[m][b];
      const Vector3& p2 = verts[m][c];
      Vector3 n(0, 0, 0);
      if (!p0.IsEqual(p1) && !p1.IsEqual(p2) && !p2.IsEqual(p0)) {
        n = (p1 - p0).Cross(p2 - p0);
        n.Normalize();
      }
      normals[m][a] = normals[m][b] = normals[m][c] = n;
    }
    base += nverts[m];
  }
}

// ---------------------------------------------------------------------------------------
// Parsing, both forms

bool Model::Parse(char* text) { return Parse(text, std::strlen(text)); }

bool Model::Parse(char* text, size_t length) {
  dataEnd_ = text + length;
  char* cursor = text;
  bool isText = true;
  if (!ParseHeader(&cursor, &isText)) return false;
  if (isText) {
    while (ParseObject(&cursor)) {
    }
  } else {
    while (ReadObjectChunk(&cursor)) {
    }
  }
  return parseOk;
}

bool Model::Fail(const char* message) {
  sys::MessageBox(message);
  return false;
}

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

// Starts the next mesh; refuses a 51st.
bool Model::BeginMesh() {
  if (lastMesh + 1 >= kMaxMeshes) return Fail("Too many objects in file loading, aborting");
  ++lastMesh;
  texName[lastMesh].reset();
  meshHasGeometry_ = false;
  return true;
}

// The vertex count of a geometry block: not negative, and with the meshes before within
// the reach of 16-bit indices.
bool Model::CheckVertexCount(int count) {
  if (meshHasGeometry_) return Fail("Second geometry block in object, aborting");
  if (count < 0) return Fail(kBadVertexCount);
  if (count > kMaxVertices - vertexBase) return Fail("Too many vertices in file loading, aborting");
  return true;
}

void Model::CommitGeometry(std::vector<Vector3>&& positions, std::vector<Vector3>&& triangles) {
  nverts[lastMesh] = static_cast<int>(positions.size());
  nfaces[lastMesh] = static_cast<int>(triangles.size());
  verts[lastMesh] = std::move(positions);
  faces[lastMesh] = std::move(triangles);
  vertexBase += nverts[lastMesh];
  meshHasGeometry_ = true;
}

bool Model::BeginKeyFrame(int count) {
  if (count < 0 || count > kMaxFrames) return Fail(kBadFrameCount);
  numFrames[lastMesh] = count;
  meshType[lastMesh] = kVertexFrames;
  frames[lastMesh].assign(count, {});
  return true;
}

void Model::CommitFrame(std::vector<Vector3>&& positions) {
  frames[lastMesh][frameCounter] = std::move(positions);
  ++frameCounter;
}

// The block holds one pair per vertex of the mesh, whatever count it states.
void Model::StoreTexture(std::vector<Vector3>&& pairs, std::string&& name) {
  uv[lastMesh] = std::move(pairs);
  texName[lastMesh] = std::move(name);
}

// Texture coordinates that do not match the mesh's vertices (given before its geometry)
// leave the mesh untextured.
void Model::FinishMesh() {
  if (uv[lastMesh].size() != static_cast<size_t>(nverts[lastMesh])) {
    uv[lastMesh].clear();
    texName[lastMesh].reset();
  }
}

// ---------------------------------------------------------------------------------------
// Text form

bool Model::NextToken(char** cursor, char* tokenText, int* kind) {
  TextTokenizer::Next(cursor, tokenText, kind, true, &tokenCut_);
  return true;
}

// The next token inside a block: the end of the text or an over-long token ends the parse.
bool Model::ReadToken(char** cursor, char* tokenText, int* kind) {
  NextToken(cursor, tokenText, kind);
  if (*kind == kTokenEnd) return Fail(kEndOfFile);
  if (tokenCut_) return Fail(kNameTooLong);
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
  *position = Exchanged(x, y, z);
  return true;
}

// A vertex or triangle count (an integer token) and the separator after it.
bool Model::ReadCount(char** cursor, int* count) {
  char token[kTokenBufferSize];
  int kind;
  if (!ReadToken(cursor, token, &kind)) return false;
  if (kind != kTokenInteger) return Fail(kBadVertexCount);
  *count = ToInt(token);
  if (*count < 0) return Fail(kBadVertexCount);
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
    if (name->size() > maxLength) return Fail(kNameTooLong);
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
    if (name.size() > kMaxObjectNameLength) return parseOk = Fail(kNameTooLong);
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
  if (static_cast<size_t>(triangleCount) > static_cast<size_t>(dataEnd_ - *cursor)) return Fail(kEndOfFile);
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
  if (kind != kTokenInteger) return Fail(kBadFrameCount);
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

// ---------------------------------------------------------------------------------------
// Binary form: little-endian, every read bounded by the end of the data.

bool Model::Take(char** cursor, void* bytes, size_t size) {
  if (static_cast<size_t>(dataEnd_ - *cursor) < size) return Fail(kEndOfFile);
  std::memcpy(bytes, *cursor, size);
  *cursor += size;
  return true;
}

bool Model::ReadU16(char** cursor, unsigned* value) {
  uint8_t b[2];
  if (!Take(cursor, b, 2)) return false;
  *value = b[0] | (b[1] << 8);
  return true;
}

bool Model::ReadU32(char** cursor, unsigned* value) {
  uint8_t b[4];
  if (!Take(cursor, b, 4)) return false;
  *value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned>(b[3]) << 24);
  return true;
}

bool Model::ReadF32(char** cursor, float* value) {
  unsigned bits;
  if (!ReadU32(cursor, &bits)) return false;
  std::memcpy(value, &bits, sizeof bits);
  return true;
}

bool Model::ReadChunkName(char** cursor, std::string* name) {
  const char* end = static_cast<const char*>(std::memchr(*cursor, '\0', dataEnd_ - *cursor));
  if (!end) return Fail(kEndOfFile);
  if (static_cast<size_t>(end - *cursor) > kMaxNameLength) return Fail(kNameTooLong);
  name->assign(*cursor, static_cast<size_t>(end - *cursor));
  *cursor += name->size() + 1;
  return true;
}

bool Model::ReadBinaryPositions(char** cursor, int count, std::vector<Vector3>* positions) {
  positions->resize(count);
  for (Vector3& position : *positions) {
    float x, y, z;
    if (!ReadF32(cursor, &x) || !ReadF32(cursor, &y) || !ReadF32(cursor, &z)) return false;
    position = Exchanged(x, y, z);
  }
  return true;
}

bool Model::SkipUnknownChunk(char** cursor) {
  unsigned ignored, length, end;
  if (!ReadU16(cursor, &ignored) || !ReadU32(cursor, &length)) return false;
  if (length > static_cast<size_t>(dataEnd_ - *cursor)) return Fail(kEndOfFile);
  *cursor += length;
  if (!ReadU16(cursor, &end)) return false;
  if (end != kTagEnd) return Fail("Invalid chunk end in file loading, aborting");
  return true;
}

bool Model::ReadObjectChunk(char** cursor) {
  char leading;
  std::string name;
  unsigned tag;
  if (!Take(cursor, &leading, 1) || !ReadChunkName(cursor, &name) || !ReadU16(cursor, &tag)) {
    return parseOk = false;
  }
  if (tag != kTagObject) return false;
  if (!BeginMesh()) return parseOk = false;
  for (;;) {
    if (!ReadU16(cursor, &tag)) return parseOk = false;
    bool ok;
    switch (tag) {
      case kTagGeometry: ok = ReadGeometryChunk(cursor); break;
      case kTagTexture: ok = ReadTextureChunk(cursor); break;
      case kTagKeyFrame: ok = ReadKeyFrameChunk(cursor); break;
      case kTagEnd: FinishMesh(); return true;
      default: ok = SkipUnknownChunk(cursor); break;
    }
    if (!ok) return parseOk = false;
  }
}

bool Model::ReadGeometryChunk(char** cursor) {
  unsigned ignored, count, triangleCount, end;
  if (!ReadU16(cursor, &ignored) || !ReadU32(cursor, &ignored) || !ReadU16(cursor, &count)) return false;
  if (!CheckVertexCount(static_cast<int>(count))) return false;
  std::vector<Vector3> positions;
  if (!ReadBinaryPositions(cursor, count, &positions) || !ReadU16(cursor, &triangleCount)) return false;
  std::vector<Vector3> triangles(triangleCount);
  for (Vector3& triangle : triangles) {
    float* corners[3] = {&triangle.x, &triangle.y, &triangle.z};
    for (float* corner : corners) {
      unsigned index;
      if (!ReadU16(cursor, &index)) return false;
      if (index >= count) return Fail("Invalid face index in file loading, aborting");
      *corner = static_cast<float>(index + vertexBase);
    }
  }
  if (!ReadU16(cursor, &end)) return false;
  if (end != kTagEnd) return Fail("bad brace 3");
  CommitGeometry(std::move(positions), std::move(triangles));
  return true;
}

// The chunk's third head field is not a count that can be trusted: the pairs follow the mesh.
bool Model::ReadTextureChunk(char** cursor) {
  unsigned ignored, marker;
  if (!ReadU16(cursor, &ignored) || !ReadU32(cursor, &ignored) || !ReadU16(cursor, &ignored)) return false;
  std::vector<Vector3> pairs(nverts[lastMesh], Vector3(0, 0, 0));
  for (Vector3& pair : pairs) {
    if (!ReadF32(cursor, &pair.x) || !ReadF32(cursor, &pair.y)) return false;
  }
  if (!ReadU16(cursor, &marker)) return false;
  if (marker != kTagTextureName) return Fail("bad texture file name");
  std::string name;
  if (!ReadChunkName(cursor, &name) || !ReadU16(cursor, &ignored)) return false;
  StoreTexture(std::move(pairs), std::move(name));
  return true;
}

bool Model::ReadKeyFrameChunk(char** cursor) {
  unsigned ignored, count, tag;
  if (!ReadU16(cursor, &ignored) || !ReadU32(cursor, &ignored) || !ReadU16(cursor, &count)) return false;
  if (!BeginKeyFrame(static_cast<int>(count)) || !ReadU16(cursor, &tag)) return false;
  if (tag != kTagGeometry) return Fail("Invalid key frame format");
  if (!ReadGeometryChunk(cursor)) return Fail("Cannot parse keyframe geometry");
  if (!ReadU16(cursor, &tag)) return false;
  if (tag == kTagTexture) {
    if (!ReadTextureChunk(cursor) || !ReadU16(cursor, &tag)) return false;
  }
  frameCounter = 0;
  if (tag == kTagMatrices) {
    if (!ReadTMChunk(cursor)) return Fail("Cannot parse TM Matrices");
    return true;
  }
  for (unsigned f = 0; f < count; ++f) {
    if (tag != kTagFrame) return Fail("Invalid frame ident in keyframe");
    if (!ReadFrameChunk(cursor)) return Fail("Cannot parse frame geometry");
    if (f + 1 < count && !ReadU16(cursor, &tag)) return false;
  }
  return true;
}

bool Model::ReadTMChunk(char** cursor) {
  unsigned ignored, end;
  meshType[lastMesh] = kMatrixFrames;
  if (!ReadU16(cursor, &ignored)) return false;
  std::vector<Matrix43> matrices(numFrames[lastMesh] + 1);
  for (Matrix43& matrix : matrices) {
    for (int k = 0; k < 4; ++k) {
      for (int r = 0; r < 3; ++r) {
        float value;
        if (!ReadF32(cursor, &value)) return false;
        matrix.m[r][k] = value;
      }
    }
  }
  if (!ReadU16(cursor, &end)) return false;
  if (end != kTagEnd) return Fail("Invalid closing brace on load TM Matrices identifier");
  tm[lastMesh] = std::move(matrices);
  return true;
}

bool Model::ReadFrameChunk(char** cursor) {
  unsigned open, end;
  if (!ReadU16(cursor, &open) || open != kFrameStart) return false;
  std::vector<Vector3> positions;
  if (!ReadBinaryPositions(cursor, nverts[lastMesh], &positions) || !ReadU16(cursor, &end)) return false;
  if (end != kTagEnd) return false;
  CommitFrame(std::move(positions));
  return true;
}
