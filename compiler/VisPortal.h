#pragma once
#include <cstdint>
#include <vector>

#include "compiler/PortalPoints.h"
#include "geometry/BspPlane.h"

// One direction of a portal: its outline (shared with the other direction), its plane with
// the normal pointing into the target leaf, and the leaf sets of the visibility pass.
struct VisPortal {
  PortalPoints* points = nullptr;
  BspPlane plane = {};
  int32_t targetLeaf = 0;
  std::vector<uint8_t> mightSee;  // rowBytes bytes, one bit per leaf
  std::vector<uint8_t> visible;   // rowBytes bytes
  int32_t mightSeeCount = 0;
  uint8_t status = 0;  // 0 not yet flowed, 1 being flowed, 2 done
};
