/*
 * Builds the benchmark scene on the CPU: a (kGrid + 1)-square grid of vertices over a sine-cosine
 * height field, 16-bit triangle indices laid out in kBatches bands of rows, two checker textures,
 * two lights, a material and the cameras. The Batch functions give each band's base vertex, vertex
 * count, first index and triangle count, and must agree with the index layout MakeScene writes.
 * CellPolygons copies the same vertices again as one four-vertex fan per cell.
 */
#include "bench/BenchScene.h"

#include <cmath>

#include "platform/gfx/GfxConstants.h"
#include "platform/gfxutil/MatrixMath.h"

namespace bench {
namespace {

// Ten rows of cells per batch; if kGrid did not divide by kBatches, the rows left over would get
// no indices.
constexpr int kRowsPerBatch = kGrid / kBatches;

float Height(float x, float z) { return 2.0f * std::sin(x * 0.15f) * std::cos(z * 0.11f); }

void AddVertex(Scene& s, int i, int j) {
  float x = i - kGrid / 2.0f, z = j - kGrid / 2.0f;
  // Central differences one unit apart; the normal is (-dx, 1, -dz) normalised, which points up
  // out of the height field.
  float dx = Height(x + 0.5f, z) - Height(x - 0.5f, z), dz = Height(x, z + 0.5f) - Height(x, z - 0.5f);
  float length = std::sqrt(dx * dx + 1 + dz * dz);
  // Opaque, with red and green rising from 0x80 with i and j (wrapping every 128 steps) and blue
  // fixed.
  uint32_t shade = 0xFF000000u | (0x80 + (i & 0x7F)) << 16 | (0x80 + (j & 0x7F)) << 8 | 0xC0;
  // The first coordinate set repeats every 8 cells; the second spans 0 to 1 across the whole grid.
  s.vertices.push_back({x, Height(x, z), z, -dx / length, 1 / length, -dz / length, shade, 0xFF202020,
                        i / 8.0f, j / 8.0f, i / float(kGrid), j / float(kGrid)});
}

std::vector<uint32_t> Checker(int size, int cell, uint32_t a, uint32_t b) {
  std::vector<uint32_t> texels(size * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) texels[y * size + x] = ((x / cell + y / cell) & 1) ? a : b;
  return texels;
}

}  // namespace

uint32_t BatchFirstVertex(int batch) { return batch * kRowsPerBatch * (kGrid + 1); }
uint32_t BatchVertexCount() { return (kRowsPerBatch + 1) * (kGrid + 1); }
uint32_t BatchFirstIndex(int batch) { return batch * BatchTriangles() * 3; }
uint32_t BatchTriangles() { return kRowsPerBatch * kGrid * 2; }

Scene MakeScene() {
  Scene s;
  for (int j = 0; j <= kGrid; ++j)
    for (int i = 0; i <= kGrid; ++i) AddVertex(s, i, j);
  for (int batch = 0; batch < kBatches; ++batch)
    for (int row = 0; row < kRowsPerBatch; ++row)
      for (int i = 0; i < kGrid; ++i) {
        // Indices are relative to the batch's first vertex, so the largest, d of the last cell in
        // row 9, is 9 * 101 + 99 + 102 = 1110, inside BatchVertexCount() of 1111 and inside 16
        // bits.
        uint16_t a = static_cast<uint16_t>(row * (kGrid + 1) + i), b = a + 1;
        uint16_t c = static_cast<uint16_t>(a + kGrid + 1), d = c + 1;
        for (uint16_t index : {a, c, b, b, c, d}) s.indices.push_back(index);
      }
  s.baseTexture = Checker(256, 16, 0xFFC08040, 0xFF604020);
  s.lightMap = Checker(64, 8, 0xFFFFFFFF, 0xFF808080);
  s.sun = gfx::Light{};
  s.sun.Type = gfx::LIGHT_DIRECTIONAL;
  s.sun.Diffuse = {0.8f, 0.8f, 0.7f, 1};
  s.sun.Direction = {0.3f, -1, 0.2f};
  s.lamp = gfx::Light{};
  s.lamp.Type = gfx::LIGHT_POINT;
  s.lamp.Diffuse = {1, 0.6f, 0.3f, 1};
  s.lamp.Position = {0, 6, 0};
  s.lamp.Range = 60;
  s.lamp.Attenuation0 = 1;
  s.lamp.Attenuation1 = 0.05f;
  s.material = gfx::Material{};
  s.material.Diffuse = {1, 1, 1, 1};
  s.material.Ambient = {1, 1, 1, 1};
  // The overhead eye is offset by 0.1 in x so that its view direction is not exactly parallel to
  // up.
  const gfx::Vector3 eyes[kViews] = {{-70, 40, -70}, {0, 60, -80}, {0.1f, 110, 0}, {70, 30, -60}};
  gfx::Vector3 at{0, 0, 0}, up{0, 1, 0};
  for (int v = 0; v < kViews; ++v) gfxutil::MatrixLookAtLH(&s.views[v], &eyes[v], &at, &up);
  gfx::Vector3 low{0, 20, -40};
  gfxutil::MatrixLookAtLH(&s.targetView, &low, &at, &up);
  gfxutil::MatrixIdentity(&s.world);
  gfxutil::MatrixPerspectiveFovLH(&s.projection, 0.785398f, 4.0f / 3.0f, 1.0f, 400.0f);
  return s;
}

std::vector<ModelVertex> CellPolygons(const Scene& scene) {
  std::vector<ModelVertex> fans;
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      int a = j * (kGrid + 1) + i;
      for (int corner : {a, a + kGrid + 1, a + kGrid + 2, a + 1}) fans.push_back(scene.vertices[corner]);
    }
  return fans;
}

}  // namespace bench
