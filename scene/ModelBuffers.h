#pragma once
#include <cstdint>
#include <vector>

#include "geometry/Vector3.h"

class Model;
namespace gfx {
class Device;
}

// The device buffers of a model part as the scene objects built on Model fill them: the
// 48-byte vertices (position, normal, diffuse, specular, two texture pairs) and the 16-bit
// global indices. Every operation does nothing and returns false when the buffers do not
// exist, so a model that failed to load is never written to.
class ModelBuffers {
 public:
  static bool HasBuffers(const Model& model);
  // Releases the model's buffers, then creates the vertex and index buffers for the model's totals on the editor's device;
  // "Failed Vertex Buffer" or "Failed Index Buffer" when one cannot be made (both are then
  // released and false returned).
  static bool Create(Model& model);
  static void Release(Model& model);
  // Every vertex from the model part: position, normal, its entry of `colours` (global
  // vertex order; the loaded diffuse where it has none), and both texture pairs (u - 1, 1 - v)
  // for a textured mesh, else (0, 0). False when the lock fails.
  static bool FillVertices(Model& model, const std::vector<uint32_t>& colours);
  // The three indices of every face, mesh by mesh. False when the lock fails.
  static bool FillIndices(Model& model);
  // The first 24 bytes (position and normal) of every vertex. False when the lock fails.
  static bool WritePositionsAndNormals(Model& model, const std::vector<Vector3>& positions,
                                       const std::vector<Vector3>& normals);
  // The diffuse field of every vertex. False when the lock fails.
  static bool WriteColours(Model& model, const std::vector<uint32_t>& colours);

  // Texture stage 0's colour operation `op` over the texture and the vertex colour.
  static void SetColourStage(gfx::Device* device, uint32_t op);
};
