#pragma once
#include <cstdint>

#include "geometry/Vector3.h"

// A waypoint of the robot's route with the corners of the ribbon that joins it to the
// waypoint before it (index 0 on the minus side, 1 on the plus side).
struct RouteWaypoint {
  float position[3] = {};
  Vector3 here[2];
  Vector3 previous[2];
  uint32_t colour = 0;  // ARGB, black once read
};
