#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry/Matrix43.h"
#include "geometry/TextTokenizer.h"
#include "geometry/Vector3.h"
#include "platform/gfx/GfxTypes.h"

namespace gfx {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace gfx

// Up to 50 meshes read from one .j model file, in its text form (version 0.01) or its
// binary form (version 0.02), with one vertex buffer and one 16-bit index buffer for all
// meshes, optional vertex frames or per-frame matrices, and a screen-space buffer for
// drawing the model flat over a view. Parsing, normals and the mesh copies need neither a
// device nor a texture table (textures come from the installed TextureSource); the classes
// built on Model read the per-mesh arrays directly.
//
// Model.cpp holds the loads, the parse's entry and the mesh assembly; ModelTextForm.cpp and
// ModelBinaryForm.cpp the readers of the two forms (their shared layout in ModelFormat.h);
// ModelDevice.cpp the buffers, textures, drawing and frames.
//
// Invariants after every parse, successful or not: for each mesh m in 0 .. lastMesh,
// verts[m] and faces[m] hold nverts[m] and nfaces[m] entries, every face names vertices of
// its own mesh (as global indices), uv[m] is either empty (untextured) or holds one pair per
// vertex, and frames[m] holds numFrames[m] vertex frames once a vertex-frame mesh is
// complete.
class Model {
 public:
  static constexpr int kMaxMeshes = 50;
  static constexpr int kMaxFrames = 50;
  // A file of this size or more is refused.
  static constexpr size_t kMaxFileSize = 500000;
  // Indices are 16-bit and global over all meshes.
  static constexpr int kMaxVertices = 65536;
  static constexpr size_t kMaxTokenLength = TextTokenizer::kMaxTokenLength;
  static constexpr size_t kTokenBufferSize = TextTokenizer::kTokenBufferSize;
  static constexpr size_t kMaxObjectNameLength = 199;
  static constexpr size_t kMaxNameLength = 99;

  // Token kinds of the text form, as NextToken reports them.
  using enum TextTokenizer::TokenKind;

  static constexpr uint32_t kTexturedDiffuse = 0x77FFFFFF;
  static constexpr uint32_t kUntexturedDiffuse = 0x77FF0000;

  // Mesh kinds.
  enum { kStatic = 0, kVertexFrames = 1, kMatrixFrames = 2 };

  Model();
  virtual ~Model();

  // The empty state. The texture ids are left as they are.
  void Init();
  // Frees every mesh and buffer; loaded becomes false. Callers follow it with Init.
  void Release();

  // Release, Init, then LoadAndCreateBuffers.
  void Load(gfx::Device* device, const char* path);
  // Parses the file, registers its textures, computes normals and fills the buffers;
  // loaded only when all of that succeeded. Without a device it stops before the buffers.
  void LoadAndCreateBuffers(gfx::Device* device, const char* path);
  // Parses the file and computes the totals; no buffers, textures or normals. False when the
  // file could not be read or parsed whole (its message has been shown); the totals then
  // stay 0.
  bool LoadGeometry(const char* path);
  // Whether the last load gave something to place: with a device, a loaded model; without
  // one, parsed vertices and triangles (there is nothing to draw with, but the geometry
  // still gives the object its place and its box).
  bool HasGeometry(const gfx::Device* device) const { return device ? loaded : totalVerts > 0 && totalFaces > 0; }

  // Parses a text that ends at its NUL (a text-form file read by the caller).
  bool Parse(char* text);
  // Parses `length` bytes of either form; text[length] must be a NUL.
  bool Parse(char* text, size_t length);

  // Flat normals: each vertex gets the normal of the last triangle that names it.
  void ComputeNormals();

  // A mesh is drawn textured when its texture has an id and every vertex its coordinates.
  bool IsTextured(int m) const { return texId[m] != 0 && uv[m].size() == verts[m].size(); }
  // The vertex colour a load gives mesh m: white under its texture, red without one, both at
  // alpha 0x77 (models are drawn translucent).
  uint32_t LoadedDiffuse(int m) const { return IsTextured(m) ? kTexturedDiffuse : kUntexturedDiffuse; }
  // LoadedDiffuse of every vertex, in global vertex order.
  std::vector<uint32_t> LoadedColours() const;

  // Draws every mesh: in screen space once a billboard was built, else in the world with
  // each matrix-animated mesh under its matrix of the current frame (the world transform is
  // then put back as it was found). Nothing unless loaded.
  void Render(gfx::Device* device);
  // Fills the screen-space buffer with the vertices transformed by m (no division by w),
  // moved by (x0, y0), with depths spread over 0 .. 1 (nearest 1).
  void BuildBillboard(gfx::Device* device, const gfx::Matrix& m, int x0, int y0);
  // Writes vertex frame n (0: the base positions) into the vertex-frame meshes.
  void SetFrame(int n);
  // Steps the frame of mesh 0 forward or back, wrapping.
  void NextFrame();
  void PrevFrame();

  void GetCounts(int* totalVerts, int* totalFaces) const;
  // Writes all triangles' indices (three per triangle, 16 bits) into *indices and all
  // positions into *verts; the caller sizes both with GetCounts.
  void CopyMesh(Vector3** verts, short** indices) const;

  // Reads a model file whole into *text (NUL-terminated). Shows "Error: cannot open file" or
  // the too-large message and returns false when it cannot. timed: the open and the read
  // are timed as the sections "Profile1" and "Profile2" of a full load.
  static bool ReadFile(const char* path, std::vector<char>* text, bool timed = false);

  // The tokenizer of the text form; always true. tokenText needs kTokenBufferSize bytes; a
  // longer token is cut there (and refused by the readers).
  bool NextToken(char** cursor, char* tokenText, int* kind);

  // Text-form readers (ModelTextForm.cpp); each starts just after its keyword.
  bool ParseHeader(char** cursor, bool* isText);
  // False also marks the normal end of the object list.
  bool ParseObject(char** cursor);
  bool ParseGeometry(char** cursor);
  bool ParseTextureInfo(char** cursor);
  bool ParseKeyFrame(char** cursor);
  bool ParseFrame(char** cursor);
  bool ParseTMMatrices(char** cursor);

  // Binary-form readers (ModelBinaryForm.cpp); each starts just after its tag.
  // False also marks the normal end of the object list.
  bool ReadObjectChunk(char** cursor);
  bool ReadGeometryChunk(char** cursor);
  bool ReadTextureChunk(char** cursor);
  bool ReadKeyFrameChunk(char** cursor);
  bool ReadTMChunk(char** cursor);
  bool ReadFrameChunk(char** cursor);

  bool billboardBuilt = false;
  bool loaded = false;
  bool parseOk = true;
  int totalVerts = 0;
  int totalFaces = 0;
  int vertexBase = 0;
  int nverts[kMaxMeshes];
  int nfaces[kMaxMeshes];
  // numFrames + 1 matrices of a matrix-animated mesh, else empty.
  std::vector<Matrix43> tm[kMaxMeshes];
  // Positions stored as (x, z, -y) of the file's (x, y, z).
  std::vector<Vector3> verts[kMaxMeshes];
  // The three global vertex indices of each triangle, as floats.
  std::vector<Vector3> faces[kMaxMeshes];
  // u in x, v in y; empty for an untextured mesh.
  std::vector<Vector3> uv[kMaxMeshes];
  // Vertex frames 1 .. numFrames: frames[m][f] is frame f + 1.
  std::vector<std::vector<Vector3>> frames[kMaxMeshes];
  std::vector<Vector3> normals[kMaxMeshes];
  int numFrames[kMaxMeshes];
  int lastMesh = -1;
  int frameCounter = 0;
  // Texture file names; none when the mesh has no texture block. A block may name an empty
  // file, which is kept apart from none so that the mesh is saved as it was read.
  std::optional<std::string> texName[kMaxMeshes];
  int currentFrame = 0;
  int meshType[kMaxMeshes];
  gfx::VertexBuffer* billboardVB = nullptr;
  gfx::VertexBuffer* vb = nullptr;
  gfx::IndexBuffer* ib = nullptr;
  int texId[kMaxMeshes] = {};

 private:
  // Parsing, both forms, and the mesh assembly the readers hand their blocks to (Model.cpp).
  bool Fail(const char* message);
  bool BeginMesh();
  bool CheckVertexCount(int count);
  void CommitGeometry(std::vector<Vector3>&& positions, std::vector<Vector3>&& triangles);
  bool BeginKeyFrame(int count);
  void CommitFrame(std::vector<Vector3>&& positions);
  void StoreTexture(std::vector<Vector3>&& pairs, std::string&& name);
  void FinishMesh();
  void ComputeTotals();

  // The text form's tokens (ModelTextForm.cpp).
  bool ReadToken(char** cursor, char* tokenText, int* kind);
  bool ReadNumber(char** cursor, double* value);
  bool ReadPosition(char** cursor, Vector3* position);
  bool ReadCount(char** cursor, int* count);
  bool ReadFaceIndex(char** cursor, int meshVerts, float* index);
  bool SkipUnknownItem(char** cursor);
  bool ReadNameTokens(char** cursor, size_t maxLength, std::string* name);

  // The binary form's fields (ModelBinaryForm.cpp).
  bool Take(char** cursor, void* bytes, size_t size);
  bool ReadU16(char** cursor, unsigned* value);
  bool ReadU32(char** cursor, unsigned* value);
  bool ReadF32(char** cursor, float* value);
  bool ReadChunkName(char** cursor, std::string* name);
  bool ReadBinaryPositions(char** cursor, int count, std::vector<Vector3>* positions);
  bool SkipUnknownChunk(char** cursor);

  // The device half (ModelDevice.cpp).
  void RegisterTextures();
  bool CreateBuffers(gfx::Device* device);
  bool FillVertexBuffer();
  bool FillIndexBuffer();
  void ReleaseBuffers();
  void StepFrame(int step);

  const char* dataEnd_ = nullptr;
  bool tokenCut_ = false;
  bool meshHasGeometry_ = false;
};
