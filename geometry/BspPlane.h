#pragma once

// A plane of the compiled map: a point on it and its normal. Its 24 bytes are the plane
// record of the compiled-map file.
struct BspPlane {
  float point[3];
  float normal[3];
};

static_assert(sizeof(BspPlane) == 24, "BspPlane is the 24-byte plane record of the map file");
