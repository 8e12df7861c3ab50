#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxTypes.h"

// The benchmark's scene: a rolling terrain of 20,000 triangles in the model vertex format
// (0x2D2: position, normal, diffuse, specular, two coordinate sets), a base texture and a
// light map, one directional and one point light, and the camera of each of four views.
namespace bench {

struct ModelVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse, specular;
  float u0, v0, u1, v1;
};

constexpr int kViews = 4;
constexpr uint32_t kViewWidth = 400, kViewHeight = 300;
constexpr uint32_t kTargetSize = 256;
constexpr int kGrid = 100;  // 2 x 100 x 100 triangles
constexpr int kBatches = 10;

struct Scene {
  std::vector<ModelVertex> vertices;
  std::vector<uint16_t> indices;  // 16-bit per batch: each batch has its own base vertex
  std::vector<uint32_t> baseTexture, lightMap;  // 256 x 256 and 64 x 64, 0xAARRGGBB
  gfx::Light sun, lamp;
  gfx::Material material;
  gfx::Matrix views[kViews];
  gfx::Matrix projection;
  gfx::Matrix world;  // the identity, set again between the draw-heavy frame's objects
  gfx::Matrix targetView;
};

Scene MakeScene();
// Vertices and indices of one batch: rows [batch * kGrid / kBatches, ...) of the grid.
uint32_t BatchFirstVertex(int batch);
uint32_t BatchVertexCount();
uint32_t BatchFirstIndex(int batch);
uint32_t BatchTriangles();

// The draw-heavy frame: every grid cell a polygon of its own, a fan of four vertices drawn
// from user memory, one draw call each. Stage 0 switches texture and the world transform is
// set again every kPolygonsPerSwitch polygons, as a map editor does between objects.
constexpr int kPolygonsPerSwitch = 100;
std::vector<ModelVertex> CellPolygons(const Scene& scene);

}  // namespace bench
