#pragma once
#include <string>
#include <vector>

namespace gfx {
class Device;
}
class TextureManager;

// The sample map, built in the scene as a user builds it in the editor and exported as the
// editor's Export All does: one solid brush holding two rooms of 96 x 40 x 120 units, side by
// side across a wall 2 thick at x = 0 with a doorway 50 wide and 30 high, floor at y = 0; in the
// second room a platform 2 units high climbed by a wedge ramp and left over its far edge; a
// starting point, eight waypoints a little above the floor in a closed loop through the doorway
// and over the platform (the first 30 units straight ahead of the start), a light in each room
// and a crate with its collision proxy beside the route. The brush spans the editor's octree
// from x = -99 to 99.
class SampleMap {
 public:
  static constexpr const char* kMapPath = "c:\\Pelloq\\Dravik\\BSPMap.bsp";
  static constexpr const char* kScenePath = "c:\\Pelloq\\Dravik\\Sample.map";
  // The files Export writes, light maps included.
  static std::vector<std::string> OutputPaths();

  // Replaces the scene with the sample scene, starting as a freshly started editor does (empty
  // octree, undo ring and group table, names and brush ids counted from their start), so the
  // files come out the same whatever ran before. The table must have scanned the textures
  // folder.
  static void Build(const TextureManager& textures);
  // Compiles and bakes, then writes the light maps, the compiled map and the scene. The
  // light maps need the device. Answers the compiled face count.
  static int Export(TextureManager& textures);
};
