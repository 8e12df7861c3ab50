#pragma once
#include <array>
#include <cstdint>
#include <vector>

// A portal outline while it is clipped. keep is 1 for a portal's own outline, which the
// clipping code never frees, and 0 for copies and clip results.
struct PortalPoints {
  int32_t keep = 0;
  std::vector<std::array<float, 3>> points;
};
