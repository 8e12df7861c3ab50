#pragma once
#include <cstdint>

#include "compiler/PortalPoints.h"
#include "geometry/BspPlane.h"

// One level of the visibility flow: the outline seen from, the outline passed through, the
// plane entered by and the leaves still possible.
struct FlowStep {
  PortalPoints* source = nullptr;
  PortalPoints* pass = nullptr;
  BspPlane plane = {};
  uint8_t* mightSee = nullptr;  // rowBytes bytes
};
