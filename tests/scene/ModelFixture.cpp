/*
 * Writes small text-form .j model files into the test drives root and fills a model's mesh arrays
 * by hand for tests. WriteBox builds corner positions and triangles and passes them to WriteModel.
 * WriteModel formats the header, vertex and face lists as text and hands them to WriteText, which
 * places the file under a fixed models path. AssetModelBytes and CopyAssetModel carry a project
 * asset file into that same folder.
 */
#include "tests/scene/ModelFixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "geometry/Model.h"
#include "tests/support/TestDrives.h"

namespace model_fixture {

std::string WriteModel(const char* name, const std::vector<Vector3>& vertices, const std::vector<int>& faceIndices) {
  std::string text = "Tindercap 0.01\nFixture {\n  Geometry {\n";
  char line[160];
  std::snprintf(line, sizeof line, "    %zu;\n", vertices.size());
  text += line;
  for (const Vector3& v : vertices) {
    // Positions are written as (x, -z, y), so a vertex (1, 2, 3) is written as 1.000000,
    // -3.000000, 2.000000.
    std::snprintf(line, sizeof line, "    %.6f, %.6f, %.6f;\n", v.x, -v.z, v.y);
    text += line;
  }
  std::snprintf(line, sizeof line, "    %zu;\n", faceIndices.size() / 3);
  text += line;
  // One or two trailing indices that do not complete a triangle are dropped, matching the face
  // count written above, which is size / 3.
  for (size_t k = 0; k + 2 < faceIndices.size(); k += 3) {
    std::snprintf(line, sizeof line, "    %d, %d, %d;\n", faceIndices[k], faceIndices[k + 1], faceIndices[k + 2]);
    text += line;
  }
  text += "  }\n}\n";
  return WriteText(name, text);
}

std::string WriteText(const char* name, const std::string& text) {
  const std::string path = std::string("c:\\Pelloq\\Dravik\\models\\") + name;
  testing_support::WriteBytes(path, text);
  return path;
}

std::string AssetModelBytes(const char* name) {
  std::ifstream file(std::string(PROJECT_ASSETS_DIR) + "/c/Pelloq/Dravik/models/" + name, std::ios::binary);
  std::ostringstream bytes;
  // A missing asset gives an empty string, because streaming an unopened file's buffer inserts
  // nothing.
  bytes << file.rdbuf();
  return bytes.str();
}

void CopyAssetModel(const char* name) { WriteText(name, AssetModelBytes(name)); }

std::string WriteBox(const char* name, const Vector3& min, const Vector3& max) {
  std::vector<Vector3> corners;
  // Bits 0, 1 and 2 of c choose max over min for x, y and z, so corner 5 (binary 101) is (max.x,
  // min.y, max.z).
  for (int c = 0; c < 8; ++c) corners.emplace_back(c & 1 ? max.x : min.x, c & 2 ? max.y : min.y, c & 4 ? max.z : min.z);
  const std::vector<int> faces = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return WriteModel(name, corners, faces);
}

// Face entries hold global vertex numbers stored as floats: each mesh's faces are offset by the
// vertices of the meshes before it. With meshes of 6 and 3 vertices, the second mesh's only face
// is (6, 7, 8). vertexBase ends as the total vertex count and lastMesh as the mesh count minus
// one, which is -1 for no meshes.
void FillModel(Model* model, const std::vector<std::vector<Vector3>>& meshes) {
  int base = 0;
  model->lastMesh = static_cast<int>(meshes.size()) - 1;
  model->totalVerts = model->totalFaces = 0;
  for (size_t m = 0; m < meshes.size(); ++m) {
    const int n = static_cast<int>(meshes[m].size());
    model->meshType[m] = Model::kStatic;
    model->numFrames[m] = 0;
    model->nverts[m] = n;
    model->nfaces[m] = n / 3;
    model->verts[m] = meshes[m];
    // Every vertex gets the same (0.25, 0.75) texture coordinate.
    model->uv[m].assign(meshes[m].size(), Vector3(0.25f, 0.75f, 0));
    model->faces[m].clear();
    for (int k = 0; k + 2 < n; k += 3) {
      model->faces[m].emplace_back(static_cast<float>(base + k), static_cast<float>(base + k + 1),
                                   static_cast<float>(base + k + 2));
    }
    base += n;
    model->totalVerts += n;
    model->totalFaces += n / 3;
  }
  model->vertexBase = base;
}

}  // namespace model_fixture
