#pragma once
#include <cstdint>
#include <vector>

#include "geometry/AABB.h"
#include "geometry/Matrix.h"
#include "geometry/Vector3.h"

namespace gfx {
class Device;
}

// A triangle mesh drawn from coloured vertices (format XYZ | DIFFUSE): the collision meshes
// of the editor's physics proxies and of the simulator's objects.
class ColouredMesh {
 public:
  // A drawn vertex, 16 bytes.
  struct Vertex {
    float x, y, z;
    uint32_t colour;
  };

  // Moves the local points by m into `world` and into the drawn vertices (their colours
  // kept), and boxes them. `world` and `drawn` hold one entry per point.
  static void Transform(const std::vector<Vector3>& local, const Matrix& m, std::vector<Vector3>& world,
                        std::vector<Vertex>& drawn, AABB& box);
  // The triangles filled, then a lit wire frame over them; afterwards lighting, the ambient
  // colour and the cull mode are as they were found and the fill is solid again.
  static void DrawSolidAndWire(gfx::Device* device, const std::vector<Vertex>& vertices,
                               const std::vector<uint16_t>& indices);
};
