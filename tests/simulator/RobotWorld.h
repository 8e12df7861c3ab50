#pragma once
#include <string>
#include <vector>

#include "simulator/SimInterface.h"
#include "tests/simulator/MapBytes.h"
#include "tests/support/MessageBoxRecorder.h"

// A world for the robot's tests: the sample robot's files copied into the drives root and
// compiled maps made by hand, from a floor and solid blocks, with a starting point and a
// route.
class RobotWorld {
 public:
  using Point = MapBytes::Point;

  RobotWorld();

  // Solid below y = 0 everywhere.
  static MapBytes Floor();
  // A floor at 0 up to z = edge and at `height` beyond it.
  static MapBytes Step(float edge, float height);
  // Step() under a ceiling: solid above y = ceiling.
  static MapBytes StepUnderCeiling(float edge, float height, float ceiling);
  // A floor at 0 and solid everywhere beyond z = wall.
  static MapBytes Wall(float wall);
  // A floor at 0 with a platform 2 high (x 45..70, z -20..20) and a wedge 12 wide that
  // climbs its west side from x = 30.
  static MapBytes Platform();

  // Writes the map with the start and the waypoints in its object block, then imports it as
  // Import Map does (the map, then the robot).
  void Load(MapBytes map, const Point& start, const std::vector<Point>& route = {});

  Robot& robot() { return world.GetRobot(); }
  BSPMap& map() { return world.GetMap(); }

  testing_support::MessageBoxRecorder boxes;
  SimInterface world;
};
