#include "tools/SampleMap.h"

#include <cmath>

#include "compiler/MyBspCompiler.h"
#include "geometry/TextureManager.h"
#include "scene/CSGObject.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "scene/SLManager.h"
#include "scene/StartingPointObject.h"
#include "scene/WayPointObject.h"
#include "tests/compiler/SceneBuilder.h"

namespace {

using Point = SceneBuilder::Point;

constexpr float kHeight = 40;
constexpr float kHalfDepth = 60;
constexpr float kRoomWidth = 98;
constexpr float kPlatformHeight = 2;
constexpr float kTextureScale = 1.0f / 16;
const Point kStart = {-60, 0, 40};
// The robot starts facing -z, so the first waypoint lies 30 units in -z of the start.
const Point kWayPoints[] = {{-60, 0, 10}, {-30, 0, -5}, {20, 0, 0},  {57, 2, 0},
                            {85, 0, 0},   {85, 0, 45},  {20, 0, 10}, {-30, 0, 35}};

template <class Object>
Object* Place(Object* object) {
  if (!theOctTree.AddObject(object)) {
    delete object;
    return nullptr;
  }
  return object;
}

// The two rooms, back to back across x = 0 with a doorway 50 wide and 30 high.
void AddRooms(SceneBuilder& scene) {
  const SceneBuilder::Door fromA{0, 1, {0, 0, -25}, {0, 30, 25}};
  const SceneBuilder::Door fromB{0, 0, {0, 0, -25}, {0, 30, 25}};
  scene.AddRoomWithDoors({-kRoomWidth, 0, -kHalfDepth}, {0, kHeight, kHalfDepth}, {fromA});
  // Room B's floor leaves out the ground under the platform and the wedge, so that both
  // close solid volumes of their own; the strips beside the wedge are floor again.
  const SceneBuilder::Door underPlatform{1, 0, {30, 0, -20}, {70, 0, 20}};
  scene.AddRoomWithDoors({0, 0, -kHalfDepth}, {kRoomWidth, kHeight, kHalfDepth}, {fromB, underPlatform});
  scene.AddRect(1, 0, 1, {30, 0, -20}, {45, 0, -6});
  scene.AddRect(1, 0, 1, {30, 0, 6}, {45, 0, 20});
}

// The platform (x 45..70, z -20..20) and the wedge that climbs its west side from x = 30;
// the part of the west side behind the wedge is left out, so the solid is closed.
void AddPlatform(SceneBuilder& scene) {
  const float x0 = 45, x1 = 70, z = 20, rampStart = 30, rampHalf = 6, h = kPlatformHeight;
  scene.AddRect(1, h, 1, {x0, h, -z}, {x1, h, z});
  scene.AddRect(0, x1, 1, {x1, 0, -z}, {x1, h, z});
  scene.AddRect(2, -z, -1, {x0, 0, -z}, {x1, h, -z});
  scene.AddRect(2, z, 1, {x0, 0, z}, {x1, h, z});
  scene.AddRect(0, x0, -1, {x0, 0, -z}, {x0, h, -rampHalf});
  scene.AddRect(0, x0, -1, {x0, 0, rampHalf}, {x0, h, z});
  scene.AddPolygon({{rampStart, 0, -rampHalf}, {rampStart, 0, rampHalf}, {x0, h, rampHalf}, {x0, h, -rampHalf}},
                   {-h, x0 - rampStart, 0});
  scene.AddPolygon({{rampStart, 0, -rampHalf}, {x0, 0, -rampHalf}, {x0, h, -rampHalf}}, {0, 0, -1});
  scene.AddPolygon({{rampStart, 0, rampHalf}, {x0, 0, rampHalf}, {x0, h, rampHalf}}, {0, 0, 1});
}

// Floors tiled, walls of brick, the platform and wedge green with red sides, the ceiling
// blue; texture coordinates projected along the face's main axis.
void Texture(BrushPolygon& polygon, const TextureManager& textures) {
  const Vector3 n = polygon.normal;
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  const bool level = ay >= ax && ay >= az;
  float top = 0;
  for (const BspVertex& v : polygon.vertices) top = std::fmax(top, v.position[1]);
  const char* name = level ? (n.y < 0 ? "blue.bmp" : top > 0 ? "green.bmp" : "FloorTiles.jpg")
                           : (top <= kPlatformHeight ? "red.bmp" : "Bricks.bmp");
  polygon.textureId = textures.FindByName(name);
  for (BspVertex& v : polygon.vertices) {
    const float* p = v.position;
    const float u = level || az > ax ? p[0] : p[2];
    const float w = level ? p[2] : p[1];
    v.uv0[0] = u * kTextureScale;
    v.uv0[1] = w * kTextureScale;
  }
}

void AddBrush(const SceneBuilder& scene, const TextureManager& textures) {
  std::vector<BrushPolygon> polygons = scene.Polygons();
  for (BrushPolygon& polygon : polygons) Texture(polygon, textures);
  auto* brush = new CSGObject();
  brush->Brush().localPolygons = polygons;
  brush->Brush().worldPolygons = polygons;
  brush->UpdateTransform();
  brush->SetConstructed(true);
  Place(brush);
}

void AddEntities() {
  auto* start = new StartingPointObject();
  start->LoadModel();
  start->SetPosition(Vector3(kStart[0], kStart[1], kStart[2]), false);
  Place(start);
  for (const Point& p : kWayPoints) {
    auto* waypoint = new WayPointObject();
    waypoint->LoadModel();
    waypoint->Register();
    waypoint->SetPosition(Vector3(p[0], p[1], p[2]), false);
    Place(waypoint);
  }
  for (float x : {-50.0f, 50.0f}) {
    auto* light = new LightObject();
    light->LoadModel();
    light->SetPosition(Vector3(x, 30, 0), false);
    light->SetColour(0xFFFFFFFF);
    light->SetAttenuation(40);
    Place(light);
  }
  auto* crate = new ModelObject();
  crate->LoadModel("c:\\Pelloq\\Dravik\\models\\cube.j");
  crate->SetScale(Vector3(0.5f, 0.5f, 0.5f), false);
  crate->SetPosition(Vector3(-50, 4, -20), false);
  crate->ResetPhysicsModel();
  Place(crate);
}

}  // namespace

std::vector<std::string> SampleMap::OutputPaths() { return {kMapPath, TextureManager::kLightmapFile, kScenePath}; }

void SampleMap::Build(const TextureManager& textures) {
  SceneBuilder rooms;
  AddRooms(rooms);
  AddBrush(rooms, textures);
  SceneBuilder platform;
  AddPlatform(platform);
  AddBrush(platform, textures);
  AddEntities();
}

int SampleMap::Export(TextureManager& textures) {
  theBspCompiler.Compile();
  textures.SaveLightmaps();
  theBspCompiler.SaveBspMap(kMapPath);
  theSLManager.Save(kScenePath);
  return theBspCompiler.faceCount;
}
