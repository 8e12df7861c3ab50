/*
 * Serialises the compiled tree into a byte buffer, section by section, each section opening with
 * its 32-bit record count followed by that many records. AppendTreeSections must keep nodes,
 * planes, leaves, faces and the packed visibility bytes in that sequence, since the sections
 * follow one another with no markers between them. Only some fields are written: node boxes and
 * the leaves' portal and object lists are not.
 */
#include "compiler/BspMapWriter.h"

#include "compiler/BspCompiler.h"
#include "geometry/BspMapFormat.h"

namespace {

using F = BspMapFormat;

void AppendNodes(const BspCompiler& compiler, std::vector<uint8_t>& out) {
  // lastNode is the highest used index, so the count is one more; a lastNode of -1 writes a count
  // of 0 and no records.
  F::PutI32(out, compiler.lastNode + 1);
  for (int32_t i = 0; i <= compiler.lastNode; ++i) {
    const BspNode& node = compiler.nodes[size_t(i)];
    F::PutU8(out, node.frontIsLeaf);
    F::PutI32(out, node.plane);
    F::PutI32(out, node.front);
    F::PutI32(out, node.back);
  }
}

void AppendPlanes(const BspCompiler& compiler, std::vector<uint8_t>& out) {
  F::PutI32(out, compiler.planeCount);
  // Planes are copied as raw bytes, kPlaneRecordBytes per plane, straight from the compiler's
  // array rather than field by field.
  F::PutBytes(out, compiler.planes.data(), size_t(compiler.planeCount) * F::kPlaneRecordBytes);
}

void AppendLeaves(const BspCompiler& compiler, std::vector<uint8_t>& out) {
  F::PutI32(out, compiler.leafCount);
  for (int32_t i = 0; i < compiler.leafCount; ++i) {
    const BspLeaf& leaf = compiler.leaves[size_t(i)];
    F::PutI32(out, leaf.firstFace);
    F::PutI32(out, leaf.endFace);
    F::PutI32(out, leaf.pvsOffset);
    F::PutFloats(out, leaf.boxMin, 3);
    F::PutFloats(out, leaf.boxMax, 3);
  }
}

void AppendFaces(const BspCompiler& compiler, std::vector<uint8_t>& out) {
  F::PutI32(out, compiler.faceCount);
  for (int32_t i = 0; i < compiler.faceCount; ++i) {
    const BspFace& face = compiler.faces[size_t(i)];
    F::PutU16(out, face.vertexCount);
    F::PutBytes(out, face.vertices, size_t(face.vertexCount) * F::kVertexBytes);
    F::PutU16(out, face.indexCount);
    F::PutBytes(out, face.indices, size_t(face.indexCount) * sizeof(uint16_t));
    F::PutFloats(out, face.normal, 3);
    F::PutU16(out, face.texture);
    F::PutU16(out, face.lightmap);
  }
}

}  // namespace

void BspMapWriter::AppendTreeSections(const BspCompiler& compiler, std::vector<uint8_t>& out) {
  AppendNodes(compiler, out);
  AppendPlanes(compiler, out);
  AppendLeaves(compiler, out);
  AppendFaces(compiler, out);
  F::PutI32(out, compiler.pvsSize);
  F::PutBytes(out, compiler.pvs.data(), size_t(compiler.pvsSize));
}
