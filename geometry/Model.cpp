// A model's own part: its state from construction to release, the loads (the file read
// whole, parsed, then handed to the device half in ModelDevice.cpp), the totals, normals and
// mesh copies, and the parse's entry with the mesh assembly that the readers of both forms
// (ModelTextForm.cpp, ModelBinaryForm.cpp) hand their blocks to. The assembly keeps the
// per-mesh arrays consistent whatever the file holds.
#include "geometry/Model.h"

#include <cstdint>
#include <cstring>

#include "geometry/ModelFormat.h"
#include "geometry/Profiler.h"
#include "platform/sys/File.h"
#include "platform/sys/MessageBox.h"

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
  ReleaseBuffers();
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

bool Model::LoadGeometry(const char* path) {
  Release();
  Init();
  std::vector<char> text;
  if (!ReadFile(path, &text) || !Parse(text.data(), text.size() - 1)) return false;
  ComputeTotals();
  return true;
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

std::vector<uint32_t> Model::LoadedColours() const {
  std::vector<uint32_t> colours;
  for (int m = 0; m <= lastMesh; ++m) colours.insert(colours.end(), verts[m].size(), LoadedDiffuse(m));
  return colours;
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
  if (count < 0) return Fail(ModelFormat::kBadVertexCount);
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
  if (count < 0 || count > kMaxFrames) return Fail(ModelFormat::kBadFrameCount);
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
