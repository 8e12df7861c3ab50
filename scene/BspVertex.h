#pragma once
#include <cstdint>

// The vertex of brush polygons, compiled faces and portals. Its 32 bytes are also the vertex
// layout of the compiled-map file and the device's vertex format XYZ | DIFFUSE | TEX2 (0x242).
struct BspVertex {
  float position[3];
  uint32_t diffuse;  // ARGB
  float uv0[2];      // texture coordinates
  float uv1[2];      // light-map coordinates, written by the light baking
};

static_assert(sizeof(BspVertex) == 32, "BspVertex is the 32-byte vertex of format 0x242");

// The device's vertex format code for BspVertex.
constexpr uint32_t kBspVertexFormat = 0x242;
