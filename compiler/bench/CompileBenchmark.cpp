// Times the steps of the map compile on scenes of 1, 8, 27 and 64 rooms joined by doors,
// each room two brushes (its walls and its door tunnels) with a light and a model, inside
// the octree's cube. Prints one table row per size.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "compiler/MyBspCompiler.h"
#include "geometry/Services.h"
#include "geometry/TextureManager.h"
#include "platform/sys/Paths.h"
#include "scene/LightObject.h"
#include "scene/OctTree.h"
#include "tests/compiler/SceneBuilder.h"
#include "tests/compiler/SceneObjects.h"

namespace {

constexpr float kRoom = 24;  // inside size of a room
constexpr float kCell = 30;  // room plus the wall a door tunnel runs through
constexpr float kFirst = -60;

class BenchmarkServices : public Services {
 public:
  gfx::Device* GetDevice() override { return scene_objects::SharedDevice(); }
};

// The hole of the door across `axis`, on the two other axes: each axis has its own place so
// that the rooms do not all line up.
SceneBuilder::Door DoorOf(int axis, int side, const SceneBuilder::Point& lo) {
  const float offsets[3] = {2, 16, 9};
  SceneBuilder::Door door{axis, side, lo, lo};
  for (int other = 0; other < 3; ++other) {
    if (other == axis) continue;
    door.lo[size_t(other)] = lo[size_t(other)] + offsets[axis];
    door.hi[size_t(other)] = door.lo[size_t(other)] + 6;
  }
  return door;
}

void BuildRooms(int perAxis) {
  for (int i = 0; i < perAxis; ++i) {
    for (int j = 0; j < perAxis; ++j) {
      for (int k = 0; k < perAxis; ++k) {
        const int index[3] = {i, j, k};
        SceneBuilder::Point lo, hi;
        for (int a = 0; a < 3; ++a) {
          lo[size_t(a)] = kFirst + kCell * float(index[a]);
          hi[size_t(a)] = lo[size_t(a)] + kRoom;
        }
        SceneBuilder walls, tunnels;
        std::vector<SceneBuilder::Door> doors;
        for (int axis = 0; axis < 3; ++axis) {
          if (index[axis] > 0) {
            SceneBuilder::Point before = lo;
            before[size_t(axis)] -= kCell;
            doors.push_back(DoorOf(axis, 0, before));
          }
          if (index[axis] + 1 < perAxis) {
            SceneBuilder::Door door = DoorOf(axis, 1, lo);
            doors.push_back(door);
            door.lo[size_t(axis)] = hi[size_t(axis)];
            door.hi[size_t(axis)] = lo[size_t(axis)] + kCell;
            tunnels.AddTunnel(door.lo, door.hi, axis);
          }
        }
        walls.AddRoomWithDoors(lo, hi, doors);
        scene_objects::AddBrush(walls.Polygons(), true);
        if (!tunnels.faces.empty()) scene_objects::AddBrush(tunnels.Polygons(), true);
        const Vector3 centre(lo[0] + kRoom / 2, lo[1] + kRoom / 2, lo[2] + kRoom / 2);
        scene_objects::AddLight(centre, LightObject::kOmni, 0xFFFFE0C0);
        scene_objects::AddModel(Vector3(lo[0] + 3, lo[1] + 1, lo[2] + 3), Vector3(lo[0] + 6, lo[1] + 4, lo[2] + 6));
      }
    }
  }
}

}  // namespace

int main() {
  if (!std::getenv("PELLOQ_DRIVES")) {
    const std::string root = (std::filesystem::temp_directory_path() / "compile_benchmark_drives").string();
    setenv("PELLOQ_DRIVES", root.c_str(), 1);
  }
  std::filesystem::create_directories(sys::HostPath("c:\\Pelloq\\Dravik"));
  BenchmarkServices services;
  Services::Install(&services);
  TextureManager textures;
  textures.SetDevice(scene_objects::SharedDevice());
  theOctTree.Reset();

  std::printf("%6s %6s %6s %8s | %8s %8s %8s %8s %8s | %8s  (ms)\n", "rooms", "faces", "leaves", "portals", "tree",
              "portals", "vis", "objects", "lighting", "total");
  for (int perAxis = 1; perAxis <= 4; ++perAxis) {
    BuildRooms(perAxis);
    theBspCompiler.Compile();
    const MyBspCompiler::StepTimes& t = theBspCompiler.lastStepTimes;
    const double total = t.tree + t.portals + t.visibility + t.objects + t.lighting;
    std::printf("%6d %6d %6d %8d | %8.1f %8.1f %8.1f %8.1f %8.1f | %8.1f\n", perAxis * perAxis * perAxis,
                theBspCompiler.faceCount, theBspCompiler.leafCount, theBspCompiler.portalCount, 1000 * t.tree,
                1000 * t.portals, 1000 * t.visibility, 1000 * t.objects, 1000 * t.lighting, 1000 * total);
    theBspCompiler.FreeVisData();
    theBspCompiler.FreeArrays();
    theOctTree.Reset();
  }
  textures.ReleaseLightmaps();
  Services::Install(nullptr);
  return 0;
}
