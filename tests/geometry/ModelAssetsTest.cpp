/*
 * Parses every .j model file under the project assets folder, after checking that a fixed list of
 * sample models exists. Each file must be under the size limit, parse with no message box, and
 * give meshes that have faces and a non-empty texture name. After ComputeNormals, the normal at
 * each face's first vertex must point away from the average of that mesh's vertices, and at least
 * two files must carry the binary header.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "geometry/Model.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> ModelFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(PROJECT_ASSETS_DIR)) {
    if (entry.path().extension() == ".j") files.push_back(entry.path());
  }
  return files;
}

bool IsBinary(const std::vector<char>& bytes) {
  // Precondition: the file holds at least 14 bytes, since its first 14 are compared with the
  // binary header.
  return std::string(bytes.begin(), bytes.begin() + 14) == "Tindercap 0.02";
}

// Every sample model parses without a message, names a texture for every mesh, and has
// outward flat normals on each (convex) mesh.
TEST(ModelAssetsTest, EverySampleModelLoadsCleanly) {
  const std::vector<fs::path> files = ModelFiles();
  const char* required[] = {"Dravik/models/cube.j",       "Dravik/models/wedge.j",
                            "Dravik/models/lightbulb.j",  "Dravik/models/startingpoint.j",
                            "Dravik/models/WayPoint.j",   "Dravik/models/redcone.j",
                            "Dravik/models/greencone.j",  "Dravik/models/bluecone.j",
                            "Sundral/models/trackwheel.j", "Sundral/models/tread.j"};
  for (const char* name : required) {
    EXPECT_TRUE(fs::exists(fs::path(PROJECT_ASSETS_DIR) / "c/Pelloq" / name)) << name;
  }
  int binaryFiles = 0;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_LT(bytes.size(), Model::kMaxFileSize) << file;
    binaryFiles += IsBinary(bytes);
    const size_t length = bytes.size();
    // The added NUL lies past the length given to Parse, so the counted bytes sit in a terminated
    // buffer.
    bytes.push_back('\0');

    testing_support::MessageBoxRecorder boxes;
    Model model;
    ASSERT_TRUE(model.Parse(bytes.data(), length)) << file;
    EXPECT_TRUE(boxes.texts().empty()) << file;
    model.ComputeNormals();
    ASSERT_GE(model.lastMesh, 0) << file;
    for (int m = 0; m <= model.lastMesh; ++m) {
      EXPECT_GT(model.nfaces[m], 0) << file;
      EXPECT_NE("", model.texName[m].value_or("")) << file << " mesh " << m;
      Vector3 centre(0, 0, 0);
      for (const Vector3& p : model.verts[m]) centre = centre + p * (1.0f / model.nverts[m]);
      int first = 0;
      // Face indices are global across meshes, so the vertices of earlier meshes are subtracted;
      // with 8 vertices before this mesh, index 10 is local vertex 2.
      for (int k = 0; k < m; ++k) first += model.nverts[k];
      for (const Vector3& face : model.faces[m]) {
        const int a = static_cast<int>(face.x) - first;
        const Vector3 mid = (model.verts[m][a] + model.verts[m][static_cast<int>(face.y) - first] +
                             model.verts[m][static_cast<int>(face.z) - first]) * (1.0f / 3);
        // Only the first vertex's normal is checked, because each vertex holds one flat normal
        // shared by the faces that name it.
        EXPECT_GT(Dot(model.normals[m][a], mid - centre), 0) << file << " mesh " << m;
      }
    }
  }
  EXPECT_GE(binaryFiles, 2);
}

}  // namespace
