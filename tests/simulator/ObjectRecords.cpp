/*
 * Writes scene object records into a RecordWriter in a fixed field order. WritePose writes the
 * body that every record shares. WriteModel, WriteStart and WriteWayPoint each open a record with
 * BeginRecord, write the pose and then their own fields, and close the record with EndRecord at
 * the offset that BeginRecord returned. BoxModel builds a Model for WriteModel. A Model's override
 * fields replace the computed counts, so that a record can disagree with its own data.
 */
#include "tests/simulator/ObjectRecords.h"

#include "geometry/RecordWriter.h"

namespace {

// Writes x, y and z in that order as F32.
void Floats(RecordWriter& out, const ObjectRecords::Point& p) {
  for (float v : p) out.F32(v);
}

}  // namespace

void ObjectRecords::WritePose(RecordWriter& out, const std::string& name, const Point& rotation,
                              const Point& position, const Point& scale) {
  out.CString(name.c_str());
  Floats(out, rotation);
  Floats(out, position);
  Floats(out, scale);
  // A zero triple follows the scale, then the U16 values 0, 1 and 1.
  Floats(out, Point{});
  out.U16(0);
  out.U16(1);
  out.U16(1);
}

void ObjectRecords::WriteModel(RecordWriter& out, const Model& model) {
  const size_t start = out.BeginRecord(1);
  WritePose(out, model.name, model.rotation, model.position, model.scale);
  // A set hullPointCount changes only the count that is written. All of hullPoints are still
  // written below.
  out.I32(model.hullPointCount >= 0 ? model.hullPointCount : int32_t(model.hullPoints.size()));
  out.I32(int32_t(model.hullIndices.size()));
  Floats(out, model.hullScale);
  Floats(out, model.hullPosition);
  Floats(out, model.hullRotation);
  // Five floats with the values 1 through 5.
  for (int i = 0; i < 5; ++i) out.F32(float(i + 1));
  for (const Point& p : model.hullPoints) Floats(out, p);
  for (uint16_t index : model.hullIndices) out.U16(index);

  // These sums always come from the meshes. The loop of per-vertex values uses the true sum even
  // when totalVertices overrides the written count.
  int32_t vertices = 0, faces = 0;
  for (const Mesh& mesh : model.meshes) {
    vertices += int32_t(mesh.vertices.size());
    faces += int32_t(mesh.faces.size());
  }
  const int32_t totalVertices = model.totalVertices >= 0 ? model.totalVertices : vertices;
  out.I32(totalVertices);
  out.I32(model.totalFaces >= 0 ? model.totalFaces : faces);
  out.I32(0);
  // By default this is the mesh count minus one: 0 for one mesh and -1 for none.
  out.I32(model.lastMesh != kUnset ? model.lastMesh : int32_t(model.meshes.size()) - 1);
  out.I32(0);
  out.I32(1);
  for (int32_t i = 0; i < vertices; ++i) out.U32(0xFF808080);
  for (const Mesh& mesh : model.meshes) {
    out.I32(mesh.type);
    out.I32(int32_t(mesh.vertices.size()));
    out.I32(int32_t(mesh.faces.size()));
    out.I32(mesh.frames);
    out.I32(mesh.texture);
    out.I32(mesh.textureName.empty() ? 0 : 1);
    if (!mesh.textureName.empty()) out.CString(mesh.textureName.c_str());
    for (const Point& v : mesh.vertices) {
      Floats(out, v);
      // The second triple is x/10, z/10, 0. For example, (10, 0, 20) gives (1, 2, 0).
      Floats(out, Point{v[0] / 10, v[2] / 10, 0});
    }
    for (const Point& f : mesh.faces) Floats(out, f);
    const int frames = mesh.framesWritten >= 0 ? mesh.framesWritten : mesh.frames;
    // Type 1 writes 12 bytes per vertex per frame, and type 2 writes 48 bytes per frame. For
    // example, type 1 with 8 vertices and 2 frames gives 192 bytes, written as 48 zero U32s.
    // framesWritten can write fewer frames than `frames` declares.
    const int frameBytes = mesh.type == 1 ? 12 * int(mesh.vertices.size()) * frames : mesh.type == 2 ? 48 * frames : 0;
    for (int i = 0; i < frameBytes / 4; ++i) out.U32(0);
  }
  out.EndRecord(start);
}

ObjectRecords::Model ObjectRecords::BoxModel(const Point& lo, const Point& hi) {
  Model model;
  Mesh mesh;
  for (int corner = 0; corner < 8; ++corner) {
    // Bit 1 picks x, bit 2 picks y and bit 4 picks z. For example, corner 5 is (hi x, lo y, hi z).
    mesh.vertices.push_back({corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]});
  }
  // Two triangles per side of the box, corners numbered by their bits (x 1, y 2, z 4).
  const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& s : sides) {
    // Each side is split into (s0, s1, s2) and (s0, s2, s3), with the indices stored as floats.
    mesh.faces.push_back({float(s[0]), float(s[1]), float(s[2])});
    mesh.faces.push_back({float(s[0]), float(s[2]), float(s[3])});
  }
  // The hull reuses the mesh's 8 points and its 36 indices.
  model.hullPoints = mesh.vertices;
  for (const Point& f : mesh.faces) {
    for (float index : f) model.hullIndices.push_back(uint16_t(index));
  }
  model.meshes.push_back(mesh);
  return model;
}

void ObjectRecords::WriteStart(RecordWriter& out, const Point& position, const std::string& modelPath) {
  const size_t start = out.BeginRecord(7);
  WritePose(out, "Starting Point", Point{}, position, Point{1, 1, 1});
  out.CString(modelPath.c_str());
  out.EndRecord(start);
}

void ObjectRecords::WriteWayPoint(RecordWriter& out, uint16_t index, const Point& position,
                                  const std::string& modelPath) {
  const size_t start = out.BeginRecord(8);
  // For example, index 3 gives the name "Way Point 3".
  WritePose(out, "Way Point " + std::to_string(index), Point{}, position, Point{1, 1, 1});
  out.CString(modelPath.c_str());
  out.U16(index);
  // A constant U32 and six zero floats end the record.
  out.U32(0xFF000000);
  for (int i = 0; i < 6; ++i) out.F32(0);
  out.EndRecord(start);
}
