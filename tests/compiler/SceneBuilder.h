#pragma once
#include <array>
#include <vector>

#include "compiler/BspCompiler.h"
#include "scene/BrushPolygon.h"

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
  // The six outward faces of a solid box, in the order -x, +x, -y, +y, -z, +z.
  void AddBlock(const Point& lo, const Point& hi);
  // A hole in the wall across `axis` at the low (side 0) or high (side 1) end of a room,
  // spanning lo..hi on the two other axes.
  struct Door {
    int axis;
    int side;
    Point lo, hi;
  };
  // Room faces with the walls of the doors cut around their holes.
  void AddRoomWithDoors(const Point& lo, const Point& hi, const std::vector<Door>& doors);
  // The four inward faces of a tunnel along `axis` with open ends.
  void AddTunnel(const Point& lo, const Point& hi, int axis = 0);

  // Hands the faces to the compiler as its input list and builds tree, portals and sets.
  void Compile(BspCompiler& compiler, bool portalsAndSets = true);
  // The input list made with AddFace (the caller builds from it).
  BspFace* MakeList(BspCompiler& compiler);

  // The faces as world polygons of a brush (normals scaled to |x| + |y| + |z| = 1).
  std::vector<BrushPolygon> Polygons() const;

  std::vector<BspFace> faces;
};

