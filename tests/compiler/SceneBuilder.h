#pragma once
#include <array>
#include <vector>

#include "compiler/BspCompiler.h"

// Builds brush faces for compiler tests: inward-facing rooms, walls with door holes and door
// tunnels, as axis-aligned rectangles.
class SceneBuilder {
 public:
  using Point = std::array<float, 3>;

  ~SceneBuilder();

  // A convex polygon whose vertex order gives the wanted normal.
  void AddPolygon(std::vector<Point> points, const Point& normal, uint16_t texture = 1);
  // The rectangle on the plane axis = coord spanning [lo, hi] on the two other axes, facing
  // along +axis (sign 1) or -axis (sign -1).
  void AddRect(int axis, float coord, int sign, const Point& lo, const Point& hi);
  // The six inward faces of a box, in the order -x wall, +x wall, -y, +y, -z, +z.
  void AddRoom(const Point& lo, const Point& hi);
  // Room faces, but the wall at the given x side (0: low x, 1: high x) gets a hole
  // [holeLo, holeHi] (y and z) per entry of `holes`.
  void AddRoomWithDoors(const Point& lo, const Point& hi, const std::vector<std::array<Point, 3>>& doors);
  // The four inward faces of a tunnel along x with open ends.
  void AddTunnel(const Point& lo, const Point& hi);

  // Hands the faces to the compiler as its input list and builds tree, portals and sets.
  void Compile(BspCompiler& compiler, bool portalsAndSets = true);
  // The input list made with AddFace (the caller builds from it).
  BspFace* MakeList(BspCompiler& compiler);

  std::vector<BspFace> faces;
};

// The leaf whose box holds the point, found by descending the tree.
int LeafAt(const BspCompiler& compiler, const SceneBuilder::Point& point);
// The leaves in the packed set of a leaf.
std::vector<int> VisibleLeaves(const BspCompiler& compiler, int leaf);
