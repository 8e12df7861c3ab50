#pragma once
#include <string>
#include <vector>

namespace gfx {
class Device;
}
class TextureManager;

// The sample map, built with the scene classes and exported as the editor's Export All
// does: two rooms of 98 x 120 units joined by a doorway, floor at y = 0; in the second room
// a platform 2 units high climbed by a wedge ramp and left over its far edge; a starting
// point, eight waypoints in a closed loop through the doorway and over the platform (the
// first 30 units straight ahead of the start), a light in each room and a crate with its
// collision proxy beside the route. The two rooms span the editor's octree from x = -98 to 98.
class SampleMap {
 public:
  static constexpr const char* kMapPath = "c:\\Pelloq\\Dravik\\BSPMap.bsp";
  static constexpr const char* kScenePath = "c:\\Pelloq\\Dravik\\Sample.map";
  // The files Export writes, light maps included.
  static std::vector<std::string> OutputPaths();

  // Fills the empty octree with the sample scene; the table must have scanned the textures
  // folder.
  static void Build(const TextureManager& textures);
  // Compiles and bakes, then writes the light maps, the compiled map and the scene. The
  // light maps need the device. Answers the compiled face count.
  static int Export(TextureManager& textures);
};
