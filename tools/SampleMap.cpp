#include "tools/SampleMap.h"

#include <cmath>

#include "compiler/MyBspCompiler.h"
#include "geometry/TextureManager.h"
#include "scene/CSGObject.h"
#include "scene/GroupManager.h"
#include "scene/InsertObjectBox.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "scene/SLManager.h"
#include "scene/StartingPointObject.h"
#include "scene/UndoManager.h"
#include "scene/WayPointObject.h"
#include "tests/compiler/SceneBuilder.h"

namespace {

using Point = SceneBuilder::Point;

// Two rooms 96 wide, 40 high and 120 deep, floor at y = 0, one each side of a wall 2 thick
// across x = 0, with a doorway 50 wide and 30 high through it. The outer walls and the floor
// are 2 thick too, so the block that holds both rooms spans x -99..99 inside the editor's
// octree (-100..100). The rooms are open at the top, so that a view from above the map (the
// presets of both programs' overview views) looks into them at the route and the robot.
constexpr float kWall = 2;
constexpr float kHalfWall = kWall / 2;
constexpr float kHeight = 40;
constexpr float kHalfDepth = 60;
constexpr float kRoomWidth = 96;
constexpr float kDoorHalfWidth = 25;
constexpr float kDoorHeight = 30;
const Point kBlockMin = {-(kHalfWall + kRoomWidth + kWall), -kWall, -(kHalfDepth + kWall)};
const Point kBlockMax = {kHalfWall + kRoomWidth + kWall, kHeight, kHalfDepth + kWall};
// A room's volume is carved from the floor up to this, past the block's top, so that the carve
// opens the room and leaves no face flush with the tool's.
constexpr float kAboveBlock = kHeight + kWall;
// In the second room the platform, x 45..70 and z -20..20, 2 high, and the wedge 12 wide that
// climbs its west side from x = 30. Both reach this far down into the floor, so that they
// cross it and the union takes them in.
constexpr float kPlatformHeight = 2;
constexpr float kPlatformWest = 45, kPlatformEast = 70, kPlatformHalfDepth = 20;
constexpr float kRampFoot = 30, kRampHalfWidth = 6;
constexpr float kSink = 1;
constexpr float kTextureScale = 1.0f / 16;
const Point kStart = {-60, 0, 40};
// The waypoints stand this far above the floor under them, so that the route's ribbons lie
// clear of the floor's depth and show whatever order the views draw in.
constexpr float kRouteLift = 0.5f;
// The robot starts facing -z, so the first waypoint lies 30 units in -z of the start.
const Point kWayPoints[] = {{-60, 0, 10}, {-30, 0, -5}, {20, 0, 0},  {57, kPlatformHeight, 0},
                            {85, 0, 0},   {85, 0, 45},  {20, 0, 10}, {-30, 0, 35}};

// The brush panel's "Carve Operation" and "Union Operation".
constexpr int kCarve = 0;
constexpr int kUnion = 1;

template <class Object>
Object* Place(Object* object) {
  object->RegisterWithGroupManager();
  if (!theOctTree.AddObject(object)) {
    delete object;
    return nullptr;
  }
  return object;
}

// A tool brush of the faces, not committed, standing in the scene as the brush tool leaves
// a brush it placed.
CSGObject* PlaceTool(const SceneBuilder& faces) {
  auto* brush = new CSGObject();
  brush->Brush().localPolygons = faces.Polygons();
  brush->Brush().worldPolygons = brush->Brush().localPolygons;
  brush->Recentre();
  brush->UpdateTransform();
  return Place(brush);
}

// The six outward faces of the box lo..hi.
SceneBuilder Block(const Point& lo, const Point& hi) {
  SceneBuilder faces;
  for (int axis = 0; axis < 3; ++axis) {
    faces.AddRect(axis, lo[size_t(axis)], -1, lo, hi);
    faces.AddRect(axis, hi[size_t(axis)], 1, lo, hi);
  }
  return faces;
}

// A wedge across z lo..hi whose slope climbs along +x from (x0, y0) to (x1, y1), over a
// level bottom at y0 and with an upright face at x1.
SceneBuilder Wedge(float x0, float x1, float y0, float y1, float zLo, float zHi) {
  SceneBuilder faces;
  faces.AddPolygon({{x0, y0, zLo}, {x0, y0, zHi}, {x1, y1, zHi}, {x1, y1, zLo}}, {y0 - y1, x1 - x0, 0});
  faces.AddRect(1, y0, -1, {x0, y0, zLo}, {x1, y0, zHi});
  faces.AddRect(0, x1, 1, {x1, y0, zLo}, {x1, y1, zHi});
  faces.AddPolygon({{x0, y0, zLo}, {x1, y0, zLo}, {x1, y1, zLo}}, {0, 0, -1});
  faces.AddPolygon({{x0, y0, zHi}, {x1, y0, zHi}, {x1, y1, zHi}}, {0, 0, 1});
  return faces;
}

// Runs the tool brush's carve or union, then deletes the tool, as the user does once it has
// done its work.
void Apply(CSGObject* tool, int mode) {
  tool->CsgOperation(mode);
  theOctTree.RemoveObject(tool);
  delete tool;
}

// The solid of the two rooms, built as a user builds it in the editor: a block for each
// room, united; each room's volume carved out of it, then the doorway through the wall between
// them; the platform and the wedge united with the floor.
void AddRooms() {
  Apply(PlaceTool(Block(kBlockMin, {0, kBlockMax[1], kBlockMax[2]})), kUnion);
  Apply(PlaceTool(Block({0, kBlockMin[1], kBlockMin[2]}, kBlockMax)), kUnion);
  Apply(PlaceTool(Block({-kHalfWall - kRoomWidth, 0, -kHalfDepth}, {-kHalfWall, kAboveBlock, kHalfDepth})), kCarve);
  Apply(PlaceTool(Block({kHalfWall, 0, -kHalfDepth}, {kHalfWall + kRoomWidth, kAboveBlock, kHalfDepth})), kCarve);
  Apply(PlaceTool(Block({-kWall, 0, -kDoorHalfWidth}, {kWall, kDoorHeight, kDoorHalfWidth})), kCarve);
  const Point platformMin = {kPlatformWest, -kSink, -kPlatformHalfDepth};
  Apply(PlaceTool(Block(platformMin, {kPlatformEast, kPlatformHeight, kPlatformHalfDepth})), kUnion);
  // The slope goes on below the floor at the same steepness down to the wedge's bottom.
  const float footBelowFloor = kRampFoot - kSink * (kPlatformWest - kRampFoot) / kPlatformHeight;
  Apply(PlaceTool(Wedge(footBelowFloor, kPlatformWest, -kSink, kPlatformHeight, -kRampHalfWidth, kRampHalfWidth)),
        kUnion);
}

bool OnBlockSurface(const BrushPolygon& polygon) {
  for (int axis = 0; axis < 3; ++axis) {
    bool low = true, high = true;
    for (const BspVertex& v : polygon.vertices) {
      low = low && v.position[axis] == kBlockMin[size_t(axis)];
      high = high && v.position[axis] == kBlockMax[size_t(axis)];
    }
    if (low || high) return true;
  }
  return false;
}

// Floors tiled, walls and the block's outside (the walls' tops among it) of brick, the
// platform and wedge green with red sides; texture coordinates projected along the face's main
// axis.
void Texture(BrushPolygon& polygon, const TextureManager& textures) {
  const Vector3 n = polygon.normal;
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  const bool level = ay >= ax && ay >= az;
  float top = -kWall;
  for (const BspVertex& v : polygon.vertices) top = std::fmax(top, v.position[1]);
  const char* name = OnBlockSurface(polygon) ? "Bricks.bmp"
                     : level                 ? (top > 0 ? "green.bmp" : "FloorTiles.jpg")
                                             : (top <= kPlatformHeight ? "red.bmp" : "Bricks.bmp");
  polygon.textureId = textures.FindByName(name);
  for (BspVertex& v : polygon.vertices) {
    const float* p = v.position;
    const float u = level || az > ax ? p[0] : p[2];
    const float w = level ? p[2] : p[1];
    v.diffuse = CSGObject::kTexturedColour;
    v.uv0[0] = u * kTextureScale;
    v.uv0[1] = w * kTextureScale;
  }
}

// Textures every brush of the scene, world and local polygons alike.
void TextureBrushes(const TextureManager& textures) {
  theOctTree.BeginIteration();
  BaseObject* object = nullptr;
  while (theOctTree.GetNextObject(&object)) {
    auto* brush = dynamic_cast<CSGObject*>(object);
    if (!brush) continue;
    BrushData& data = brush->Brush();
    for (size_t i = 0; i < data.worldPolygons.size(); ++i) {
      Texture(data.worldPolygons[i], textures);
      data.localPolygons[i].textureId = data.worldPolygons[i].textureId;
    }
    brush->SetName("Rooms");
  }
}

void AddEntities() {
  auto* start = new StartingPointObject();
  start->LoadModel();
  start->SetPosition(Vector3(kStart[0], kStart[1], kStart[2]), false);
  Place(start);
  for (const Point& p : kWayPoints) {
    auto* waypoint = new WayPointObject();
    waypoint->LoadModel();
    waypoint->SetPosition(Vector3(p[0], p[1] + kRouteLift, p[2]), false);
    if (Place(waypoint)) waypoint->Register();
  }
  for (float x : {-50.0f, 50.0f}) {
    auto* light = new LightObject();
    light->SetName(x < 0 ? "Light A" : "Light B");
    light->LoadModel();
    light->SetPosition(Vector3(x, 30, 0), false);
    light->SetColour(0xFFFFFFFF);
    light->SetAttenuation(40);
    Place(light);
  }
  auto* crate = new ModelObject();
  crate->SetName("Crate");
  crate->LoadModel("c:\\Pelloq\\Dravik\\models\\cube.j");
  crate->SetScale(Vector3(0.5f, 0.5f, 0.5f), false);
  crate->SetPosition(Vector3(-50, 4, -20), false);
  crate->ResetPhysicsModel();
  Place(crate);
}

// The scene as a freshly started editor holds it: nothing in the octree, no undo, the group
// table with the placement marker's entry only, and the name and brush-id counters at their
// start, so that the scene file comes out the same whatever ran before.
void StartFresh() {
  theUndoManager.Clear();
  theOctTree.Reset();
  theGroupManager.Reset();
  theInsertObjectBox.RegisterWithGroupManager();
  BaseObject::objectCounter = 1;
  CSGObject::nextBrushId = 0;
}

}  // namespace

std::vector<std::string> SampleMap::OutputPaths() { return {kMapPath, TextureManager::kLightmapFile, kScenePath}; }

void SampleMap::Build(const TextureManager& textures) {
  StartFresh();
  AddRooms();
  TextureBrushes(textures);
  AddEntities();
  theUndoManager.Clear();
}

int SampleMap::Export(TextureManager& textures) {
  theBspCompiler.Compile();
  textures.SaveLightmaps();
  theBspCompiler.SaveBspMap(kMapPath);
  theSLManager.Save(kScenePath);
  return theBspCompiler.faceCount;
}
