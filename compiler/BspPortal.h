#pragma once
#include <cstdint>

#include "scene/BspVertex.h"

// An opening between two leaves, or a fragment of one while portals are built. Its leading
// fields match BspFace's, so the polygon routines serve both.
struct BspPortal {
  BspVertex* vertices = nullptr;  // owned, new[]
  float normal[3] = {0, 0, 0};
  uint16_t vertexCount = 0;
  uint16_t indexCount = 0;
  uint16_t* indices = nullptr;  // owned, new[]
  BspPortal* next = nullptr;
  BspPortal* prev = nullptr;
  // Leaves reached; counts on past two (saturating at 255) so that a fragment reaching more
  // leaves is never kept.
  uint8_t leafCount = 0;
  int32_t leaves[2] = {0, 0};
  // The plane of the node where the paths to the two leaves part: the fragment lay on it and
  // went down its front to leaves[0] and down its back to leaves[1]. -1 until a fragment that
  // has reached one leaf is sent behind a plane it lies on.
  int32_t partingPlane = -1;
};
