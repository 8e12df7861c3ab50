/*
 * Sets up a world for robot tests. The constructor resets the test drives, copies the project
 * assets over them and writes a two-byte texture file. The static builders return MapBytes trees
 * for a floor, a step, a step under a ceiling, a wall and a platform with a wedge. Load adds the
 * start record and one waypoint per route point to the map's objects, writes the file to
 * BSPMap::kPath and loads it, so each call replaces the map.
 */
#include "tests/simulator/RobotWorld.h"

#include <filesystem>

#include "geometry/RecordWriter.h"
#include "platform/sys/Paths.h"
#include "tests/simulator/ObjectRecords.h"
#include "tests/support/TestDrives.h"

namespace fs = std::filesystem;

RobotWorld::RobotWorld() {
  testing_support::ResetDrives();
  fs::copy(fs::path(PROJECT_ASSETS_DIR), sys::DrivesRoot(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The file holds two zero bytes.
  testing_support::WriteBytes("c:\\Pelloq\\Dravik\\textures\\LMTextures.tex", std::string(2, '\0'));
}

MapBytes RobotWorld::Floor() {
  MapBytes map;
  map.Plane({0, 0, 0}, {0, 1, 0});
  // The single node splits on the floor plane with leaf 0 in front. Leaf(0, 0, 0) gives that leaf
  // an empty face range.
  map.Node(1, 0, 0, -1);
  map.Leaf(0, 0, 0);
  map.pvs = {0x01};
  return map;
}

MapBytes RobotWorld::Step(float edge, float height) {
  MapBytes map;
  map.Plane({0, height, 0}, {0, 1, 0});
  map.Plane({0, 0, edge}, {0, 0, -1});
  map.Plane({0, 0, 0}, {0, 1, 0});
  // Node 0 tests the step top, with leaf 0 in front. Behind it, node 1 tests the edge, and node 2
  // tests the floor with leaf 1 in front.
  map.Node(1, 0, 0, 1);
  map.Node(0, 1, 2, -1);
  map.Node(1, 2, 1, -1);
  map.Leaf(0, 0, 0);
  map.Leaf(0, 0, 0);
  map.pvs = {0x03};
  return map;
}

MapBytes RobotWorld::StepUnderCeiling(float edge, float height, float ceiling) {
  MapBytes map;
  map.Plane({0, ceiling, 0}, {0, -1, 0});
  map.Plane({0, height, 0}, {0, 1, 0});
  map.Plane({0, 0, edge}, {0, 0, -1});
  map.Plane({0, 0, 0}, {0, 1, 0});
  // The ceiling is tested first, then the step top (leaf 0), the edge and the floor (leaf 1).
  map.Node(0, 0, 1, -1);
  map.Node(1, 1, 0, 2);
  map.Node(0, 2, 3, -1);
  map.Node(1, 3, 1, -1);
  map.Leaf(0, 0, 0);
  map.Leaf(0, 0, 0);
  map.pvs = {0x03};
  return map;
}

MapBytes RobotWorld::Wall(float wall) {
  MapBytes map;
  map.Plane({0, 0, wall}, {0, 0, -1});
  map.Plane({0, 0, 0}, {0, 1, 0});
  map.Node(0, 0, 1, -1);
  map.Node(1, 1, 0, -1);
  map.Leaf(0, 0, 0);
  map.pvs = {0x01};
  return map;
}

MapBytes RobotWorld::Platform() {
  MapBytes map;
  map.Plane({0, 2, 0}, {0, 1, 0});
  map.Plane({0, 0, 0}, {0, 1, 0});
  map.Plane({70, 0, 0}, {1, 0, 0});
  map.Plane({0, 0, 20}, {0, 0, 1});
  map.Plane({0, 0, -20}, {0, 0, -1});
  map.Plane({45, 0, 0}, {-1, 0, 0});
  map.Plane({0, 0, 6}, {0, 0, 1});
  map.Plane({0, 0, -6}, {0, 0, -1});
  // The wedge plane gives y = 2(x - 30)/15. It rises from the floor at x = 30 to the platform's
  // height of 2 at x = 45.
  map.Plane({30, 0, 0}, {-2, 15, 0});
  // Above the platform; between the floor and the platform's top, beside the platform; west
  // of it, beside the wedge and above its slope.
  map.Node(1, 0, 0, 1);
  map.Node(0, 1, 2, -1);
  map.Node(1, 2, 1, 3);
  map.Node(1, 3, 1, 4);
  map.Node(1, 4, 1, 5);
  map.Node(0, 5, 6, -1);
  map.Node(1, 6, 1, 7);
  map.Node(1, 7, 1, 8);
  map.Node(1, 8, 1, -1);
  map.Leaf(0, 0, 0);
  map.Leaf(0, 0, 0);
  map.pvs = {0x03};
  return map;
}

// The map is taken by value, so the records added here do not touch the caller's copy.
void RobotWorld::Load(MapBytes map, const Point& start, const std::vector<Point>& route) {
  ObjectRecords::WriteStart(map.objects, start, "c:\\Pelloq\\Dravik\\models\\startingpoint.j");
  // Waypoints are indexed from 0 in route order.
  for (size_t i = 0; i < route.size(); ++i) ObjectRecords::WriteWayPoint(map.objects, static_cast<uint16_t>(i), route[i]);
  testing_support::WriteBytes(BSPMap::kPath, map.File());
  world.LoadMap();
}
