#pragma once
#include <string>
#include <vector>

#include "geometry/Vector3.h"

class Model;

// Small .j models written by the tests into the test drives root.
namespace model_fixture {

// Writes `text` as the model file `name` and returns its Windows path.
std::string WriteText(const char* name, const std::string& text);

// Writes a one-mesh text-form .j file whose loaded positions are `vertices` (the file holds
// them as (x, -z, y), which the loader turns back) and returns its Windows path.
std::string WriteModel(const char* name, const std::vector<Vector3>& vertices, const std::vector<int>& faceIndices);

// A model whose vertices span `min` to `max`: the eight corners of that box and its twelve
// triangles.
std::string WriteBox(const char* name, const Vector3& min, const Vector3& max);

// The bytes of a sample model of the project's assets (models folder).
std::string AssetModelBytes(const char* name);

// Copies a sample model of the project's assets into the models folder of the drives root.
void CopyAssetModel(const char* name);

// Fills the model part by hand with one static mesh per entry of `meshes` (each a list of
// positions with consecutive triangles over them).
void FillModel(Model* model, const std::vector<std::vector<Vector3>>& meshes);

}  // namespace model_fixture
