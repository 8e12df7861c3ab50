// The binary form of a model file (version 0.02): tagged chunks of little-endian fields.
// Every read is bounded by the end of the data, and a short read ends the parse with a
// message. What the chunks hold goes to the mesh assembly of Model.cpp (BeginMesh,
// CommitGeometry, ...), as the text form's blocks do.
#include "geometry/Model.h"

#include <cstdint>
#include <cstring>

#include "geometry/ModelFormat.h"

// Copies size bytes only when that many remain before dataEnd_; on a short read the cursor stays
// put and Fail reports the end of file.
bool Model::Take(char** cursor, void* bytes, size_t size) {
  if (static_cast<size_t>(dataEnd_ - *cursor) < size) return Fail(ModelFormat::kEndOfFile);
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
  // The four bytes are taken as the float's bit pattern, so 0x3F800000 reads as 1.0f.
  std::memcpy(value, &bits, sizeof bits);
  return true;
}

bool Model::ReadChunkName(char** cursor, std::string* name) {
  // The name must end in a NUL inside the data; without one the parse ends as it does at the end
  // of the file.
  const char* end = static_cast<const char*>(std::memchr(*cursor, '\0', dataEnd_ - *cursor));
  if (!end) return Fail(ModelFormat::kEndOfFile);
  if (static_cast<size_t>(end - *cursor) > kMaxNameLength) return Fail(ModelFormat::kNameTooLong);
  name->assign(*cursor, static_cast<size_t>(end - *cursor));
  *cursor += name->size() + 1;
  return true;
}

bool Model::ReadBinaryPositions(char** cursor, int count, std::vector<Vector3>* positions) {
  // Each position is three floats, 12 bytes, with its axes exchanged as the text form's are; a
  // short read stops the loop and leaves the later entries unread.
  positions->resize(count);
  for (Vector3& position : *positions) {
    float x, y, z;
    if (!ReadF32(cursor, &x) || !ReadF32(cursor, &y) || !ReadF32(cursor, &z)) return false;
    position = ModelFormat::Exchanged(x, y, z);
  }
  return true;
}

bool Model::SkipUnknownChunk(char** cursor) {
  unsigned ignored, length, end;
  // The head of an unknown chunk is a u16 and the u32 length of its body; with a length of 10, 2 +
  // 4 + 10 + 2 bytes are consumed after the tag.
  if (!ReadU16(cursor, &ignored) || !ReadU32(cursor, &length)) return false;
  // The length is checked against the bytes left before the cursor moves, so a large length cannot
  // carry the cursor past dataEnd_.
  if (length > static_cast<size_t>(dataEnd_ - *cursor)) return Fail(ModelFormat::kEndOfFile);
  *cursor += length;
  if (!ReadU16(cursor, &end)) return false;
  if (end != ModelFormat::kTagEnd) return Fail("Invalid chunk end in file loading, aborting");
  return true;
}

bool Model::ReadObjectChunk(char** cursor) {
  char leading;
  std::string name;
  unsigned tag;
  if (!Take(cursor, &leading, 1) || !ReadChunkName(cursor, &name) || !ReadU16(cursor, &tag)) {
    return parseOk = false;
  }
  // A tag other than kTagObject ends the object list: false is returned with parseOk left as it
  // was, unlike the read failures, which clear it.
  if (tag != ModelFormat::kTagObject) return false;
  // The chunks below fill the mesh begun here, and kTagEnd closes it with FinishMesh.
  if (!BeginMesh()) return parseOk = false;
  for (;;) {
    if (!ReadU16(cursor, &tag)) return parseOk = false;
    bool ok;
    switch (tag) {
      case ModelFormat::kTagGeometry: ok = ReadGeometryChunk(cursor); break;
      case ModelFormat::kTagTexture: ok = ReadTextureChunk(cursor); break;
      case ModelFormat::kTagKeyFrame: ok = ReadKeyFrameChunk(cursor); break;
      case ModelFormat::kTagEnd: FinishMesh(); return true;
      default: ok = SkipUnknownChunk(cursor); break;
    }
    if (!ok) return parseOk = false;
  }
}

bool Model::ReadGeometryChunk(char** cursor) {
  unsigned ignored, count, triangleCount, end;
  // The u16 and u32 after the tag are read and not used; the vertex count is a u16, so at most
  // 65535.
  if (!ReadU16(cursor, &ignored) || !ReadU32(cursor, &ignored) || !ReadU16(cursor, &count)) return false;
  if (!CheckVertexCount(static_cast<int>(count))) return false;
  std::vector<Vector3> positions;
  if (!ReadBinaryPositions(cursor, count, &positions) || !ReadU16(cursor, &triangleCount)) return false;
  // The triangle count is a u16 too, so this vector has at most 65535 entries whatever the file
  // claims.
  std::vector<Vector3> triangles(triangleCount);
  for (Vector3& triangle : triangles) {
    float* corners[3] = {&triangle.x, &triangle.y, &triangle.z};
    for (float* corner : corners) {
      unsigned index;
      if (!ReadU16(cursor, &index)) return false;
      // Indices are checked against this mesh's vertex count, then made global: with vertexBase
      // 100, index 2 is stored as 102.0f.
      if (index >= count) return Fail("Invalid face index in file loading, aborting");
      *corner = static_cast<float>(index + vertexBase);
    }
  }
  if (!ReadU16(cursor, &end)) return false;
  if (end != ModelFormat::kTagEnd) return Fail("bad brace 3");
  CommitGeometry(std::move(positions), std::move(triangles));
  return true;
}

// The chunk's third head field is not a count that can be trusted: the pairs follow the mesh.
bool Model::ReadTextureChunk(char** cursor) {
  unsigned ignored, marker;
  if (!ReadU16(cursor, &ignored) || !ReadU32(cursor, &ignored) || !ReadU16(cursor, &ignored)) return false;
  // One (u, v) pair of floats per vertex of the current mesh, 8 bytes each; z stays 0, and a mesh
  // with no vertices reads no pairs.
  std::vector<Vector3> pairs(nverts[lastMesh], Vector3(0, 0, 0));
  for (Vector3& pair : pairs) {
    if (!ReadF32(cursor, &pair.x) || !ReadF32(cursor, &pair.y)) return false;
  }
  if (!ReadU16(cursor, &marker)) return false;
  if (marker != ModelFormat::kTagTextureName) return Fail("bad texture file name");
  std::string name;
  // The u16 after the name is read and not checked.
  if (!ReadChunkName(cursor, &name) || !ReadU16(cursor, &ignored)) return false;
  StoreTexture(std::move(pairs), std::move(name));
  return true;
}

bool Model::ReadKeyFrameChunk(char** cursor) {
  unsigned ignored, count, tag;
  if (!ReadU16(cursor, &ignored) || !ReadU32(cursor, &ignored) || !ReadU16(cursor, &count)) return false;
  // The u16 count is the number of frames, handed to BeginKeyFrame before the geometry is read.
  if (!BeginKeyFrame(static_cast<int>(count)) || !ReadU16(cursor, &tag)) return false;
  if (tag != ModelFormat::kTagGeometry) return Fail("Invalid key frame format");
  if (!ReadGeometryChunk(cursor)) return Fail("Cannot parse keyframe geometry");
  if (!ReadU16(cursor, &tag)) return false;
  // A texture chunk between the geometry and the animation data is optional.
  if (tag == ModelFormat::kTagTexture) {
    if (!ReadTextureChunk(cursor) || !ReadU16(cursor, &tag)) return false;
  }
  frameCounter = 0;
  // Matrices and vertex frames are alternatives: a kTagMatrices tag reads one chunk of matrices
  // and ends the key frame.
  if (tag == ModelFormat::kTagMatrices) {
    if (!ReadTMChunk(cursor)) return Fail("Cannot parse TM Matrices");
    return true;
  }
  for (unsigned f = 0; f < count; ++f) {
    if (tag != ModelFormat::kTagFrame) return Fail("Invalid frame ident in keyframe");
    if (!ReadFrameChunk(cursor)) return Fail("Cannot parse frame geometry");
    // The tag after the last frame is not read here; the object loop reads it as its next tag.
    if (f + 1 < count && !ReadU16(cursor, &tag)) return false;
  }
  return true;
}

bool Model::ReadTMChunk(char** cursor) {
  unsigned ignored, end;
  // The mesh is marked as matrix-animated before any matrix is read.
  meshType[lastMesh] = kMatrixFrames;
  if (!ReadU16(cursor, &ignored)) return false;
  // One matrix more than numFrames, so every frame index 0 .. numFrames has one; 2 frames read 3
  // matrices of 12 floats, 144 bytes.
  std::vector<Matrix43> matrices(numFrames[lastMesh] + 1);
  for (Matrix43& matrix : matrices) {
    for (int k = 0; k < 4; ++k) {
      for (int r = 0; r < 3; ++r) {
        float value;
        if (!ReadF32(cursor, &value)) return false;
        // File row k of each matrix becomes column k.
        matrix.m[r][k] = value;
      }
    }
  }
  if (!ReadU16(cursor, &end)) return false;
  if (end != ModelFormat::kTagEnd) return Fail("Invalid closing brace on load TM Matrices identifier");
  // tm is replaced only after the whole chunk and its end tag have been read.
  tm[lastMesh] = std::move(matrices);
  return true;
}

bool Model::ReadFrameChunk(char** cursor) {
  unsigned open, end;
  // A frame opens with kFrameStart; a wrong value fails with no message of its own, so the
  // caller's "Cannot parse frame geometry" is the one reported.
  if (!ReadU16(cursor, &open) || open != ModelFormat::kFrameStart) return false;
  std::vector<Vector3> positions;
  // A frame has exactly as many positions as the mesh's geometry, one per vertex.
  if (!ReadBinaryPositions(cursor, nverts[lastMesh], &positions) || !ReadU16(cursor, &end)) return false;
  if (end != ModelFormat::kTagEnd) return false;
  CommitFrame(std::move(positions));
  return true;
}
