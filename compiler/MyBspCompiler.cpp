/*
 * Drives a full compile and the queries that use its result. Compile gathers faces from committed
 * brushes and shares their planes, then builds the tree, portals, visibility sets, each leaf's
 * object list and the light maps, timing each step. The leaves' object lists link the scene to the
 * tree for line-of-sight tests and lighting, and the destroy observer removes deleted objects from
 * them. LightPoint, used by the compile's face and model lighting and by the brush light-map
 * generator, sums the lights that IsVisible lets through, and SaveBspMap writes the tree, scene
 * objects and texture section into one file.
 */
#include "compiler/MyBspCompiler.h"

#include <algorithm>
#include <string_view>

#include "compiler/BspMapWriter.h"
#include "compiler/LightmapLayout.h"
#include "compiler/PlaneTable.h"
#include "geometry/BspMapFormat.h"
#include "geometry/GlobalOrder.h"
#include "geometry/TextureManager.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/Texture.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/sys/MessageBox.h"
#include "scene/BaseObject.h"
#include "scene/CSGObject.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "geometry/RecordWriter.h"

GLOBAL_ORDER(kBspCompilerOrder) MyBspCompiler theBspCompiler;
// Raised once per lighting pass; models carrying the current value have already been lit in this
// pass.
int32_t MyBspCompiler::lightingStamp = 0;

namespace {

bool IsType(const BaseObject* object, std::string_view type) { return object && type == object->GetTypeName(); }

template <class Visit>
void ForEachSceneObject(Visit visit) {
  theOctTree.BeginIteration();
  BaseObject* object = nullptr;
  while (theOctTree.GetNextObject(&object)) visit(object);
}

uint32_t Clamp255(int value) { return uint32_t(std::clamp(value, 0, 255)); }

}  // namespace

MyBspCompiler::MyBspCompiler() { BaseObject::AddDestroyObserver(this); }

MyBspCompiler::~MyBspCompiler() {
  BaseObject::RemoveDestroyObserver(this);
  FreeVisData();
  FreeArrays();
}

// ---- Compiling ----

void MyBspCompiler::Compile() {
  // compiled is set before gathering, so even an empty compile leaves it at 1 with no tree;
  // IsVisible and SaveBspMap check HasTree as well.
  if (compiled) {
    FreeVisData();
    FreeArrays();
  }
  compiled = 1;
  incomplete = false;
  busy = true;
  // The guard's destructor clears busy on every return, including the early one when nothing is
  // gathered.
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{busy};
  lightmapsReady = 0;
  AllocateArrays();
  BspFace* head = GatherFaces();
  if (!head) {
    // No tree: line of sight answers true, the preview draws nothing, export refuses; and no
    // face keeps a light map, so key C starts them afresh.
    FreeArrays();
    if (theTextureManager) theTextureManager->ReleaseLightmaps();
    sys::MessageBox("There is nothing to compile: no committed brush has a polygon.");
    return;
  }
  int64_t mark = sys::QueryPerformanceCounter();
  auto lap = [&mark](double& seconds) {
    const int64_t now = sys::QueryPerformanceCounter();
    seconds = double(now - mark) / double(sys::QueryPerformanceFrequency());
    mark = now;
  };
  PlaneTable().ShareFacePlanes(head);
  BuildTree(0, head);
  lap(lastStepTimes.tree);
  BuildPortals();
  lap(lastStepTimes.portals);
  ComputePVS();
  lap(lastStepTimes.visibility);
  AssignObjectsToLeaves();
  lap(lastStepTimes.objects);
  ComputeLighting();
  lap(lastStepTimes.lighting);
  lightmapsReady = 1;
  if (skippedPortals > 0) {
    incomplete = true;
    sys::MessageBox("The compile is incomplete: portals whose direction could not be judged were left out.");
  }
}

BspFace* MyBspCompiler::GatherFaces() {
  BspFace* head = nullptr;
  BspFace* last = nullptr;
  ForEachSceneObject([&](BaseObject* object) {
    if (!IsType(object, "CSGObject")) return;
    auto* brush = static_cast<CSGObject*>(object);
    if (!brush->IsConstructed()) return;
    brush->ResetPolygonCursor();
    BspFace scratch{};
    while (brush->NextCompilerFace(&scratch)) {
      // A polygon without area has no plane to split by and is left out.
      BspFace* face = scratch.vertexCount >= 3 ? AddFace(nullptr, scratch) : nullptr;
      BSPMemoryAllocate::FreeFaceArrays(scratch);
      if (face && face->normal[0] == 0 && face->normal[1] == 0 && face->normal[2] == 0) {
        DeleteFaceRecord(face);
        face = nullptr;
      }
      if (!face) continue;
      (last ? last->next : head) = face;
      last = face;
    }
  });
  return head;
}

void MyBspCompiler::AssignObjectsToLeaves() {
  for (int32_t i = 0; i < leafCount; ++i) {
    BspLeaf& leaf = leaves[size_t(i)];
    // Capacity starts at 10 only the first time; later compiles clear the list but keep what was
    // reserved.
    if (leaf.objectCapacity == 0) {
      leaf.objectCapacity = 10;
      leaf.objects.reserve(10);
    }
    leaf.objects.clear();
    leaf.objectCount = 0;
  }
  // All indices are reset first, so that on its first corner AddObjectToLeaf treats each object as
  // new and stores it at objectCount in the object table.
  ForEachSceneObject([](BaseObject* object) {
    if (object->IsBspObject()) object->SetBspIndex(-1);
  });
  ForEachSceneObject([this](BaseObject* object) {
    if (!object->IsBspObject()) return;
    const Vector3 lo = object->GetAABB()->GetMin();
    const Vector3 hi = object->GetAABB()->GetMax();
    const Vector3 corners[8] = {{hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z},
                                {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}};
    // Each corner of the bounding box is placed in the leaf holding it; corners for which
    // LeafOfPoint gives a negative index are skipped, so an object with all eight such corners is
    // listed nowhere.
    for (const Vector3& corner : corners) {
      const int32_t leaf = LeafOfPoint(corner);
      if (leaf >= 0) AddObjectToLeaf(object, leaf);
    }
  });
}

void MyBspCompiler::AddObjectToLeaf(BaseObject* object, int32_t leaf) {
  BspLeaf& record = leaves[size_t(leaf)];
  // An object whose box has several corners in one leaf is listed there once, because its table
  // index is searched for before appending.
  if (object->GetBspIndex() >= 0 &&
      std::find(record.objects.begin(), record.objects.end(), object->GetBspIndex()) != record.objects.end()) {
    return;
  }
  if (object->GetBspIndex() == -1) {
    objects[size_t(objectCount)] = object;
    object->SetBspIndex(objectCount);
    AppendObject();
  }
  if (record.objectCount == record.objectCapacity) record.objectCapacity += 10;
  record.objects.push_back(object->GetBspIndex());
  record.objectCount = int32_t(record.objects.size());
}

void MyBspCompiler::ObjectDestroyed(BaseObject* object) {
  const auto table = objects.begin();
  const auto found = std::find(table, table + objectCount, object);
  // Objects not in the table are ignored. A known one leaves its slot as null, so other objects
  // keep their indices, and its index is removed from every leaf list.
  if (found == table + objectCount) return;
  *found = nullptr;
  const int32_t index = int32_t(found - table);
  for (int32_t i = 0; i < leafCount; ++i) {
    BspLeaf& leaf = leaves[size_t(i)];
    std::erase(leaf.objects, index);
    leaf.objectCount = int32_t(leaf.objects.size());
  }
}

// ---- Line of sight ----

bool MyBspCompiler::IsVisible(Vector3 from, Vector3 to) {
  if (!compiled || !HasTree()) return true;
  // q lies a tenth of the way back from to towards from: from (0, 0, 0) to (10, 0, 0) gives q (9,
  // 0, 0), so the tree segment stops short of the target itself.
  const Vector3 q = to + (from - to) * 0.1f;
  if (!SegmentClear(from, q, 0)) return false;
  // Models are looked for in the leaves the shortened segment passes through, but each one is
  // tested against the full from-to ray.
  return ModelsAlongSegmentClear(from, q, from, to, 0);
}

bool MyBspCompiler::ModelsAlongSegmentClear(Vector3 p, Vector3 q, Vector3 from, Vector3 to, int32_t node) {
  if (!HasTree()) return true;
  return SegmentWalk(p, q, node, [&](int32_t leaf) { return ModelsInLeafClear(from, to, leaf); });
}

bool MyBspCompiler::ModelsInLeafClear(Vector3 from, Vector3 to, int32_t leaf) {
  const Vector3 span = to - from;
  const float reach = Dot(span, span);
  for (int32_t index : leaves[size_t(leaf)].objects) {
    BaseObject* object = objects[size_t(index)];
    if (!IsType(object, "ModelObject")) continue;
    Vector3 direction = span;
    direction.Normalize();
    Vector3 sphereHit, hit;
    if (!object->GetSphere()->IntersectRay(from, direction, &sphereHit)) continue;
    if (!object->IntersectRay(from, direction, &hit)) continue;
    const Vector3 toHit = hit - from;
    // A model blocks only when its hit is nearer than to and, along x, lies on the same side of
    // from as to does.
    if (Dot(toHit, toHit) < reach && (from.x - to.x) * (from.x - hit.x) >= 0) return false;
  }
  return true;
}

void MyBspCompiler::Render(Vector3 point) { DrawVisibleFrom(point); }

// ---- Lighting ----

void MyBspCompiler::ComputeLighting() {
  ++lightingStamp;
  if (theTextureManager) theTextureManager->ReleaseLightmaps();
  BeginBake();
  for (int32_t n = 0; n <= lastNode; ++n) {
    if (!nodes[size_t(n)].frontIsLeaf) continue;
    const int32_t leaf = nodes[size_t(n)].front;
    std::vector<BaseObject*> lights;
    CollectLeafLights(leaf, lights);
    for (int32_t f = leaves[size_t(leaf)].firstFace; f < leaves[size_t(leaf)].endFace; ++f) {
      BuildFaceLightmap(faces[size_t(f)], lights);
    }
    for (int32_t index : leaves[size_t(leaf)].objects) {
      BaseObject* object = objects[size_t(index)];
      // Through the stamp, a model listed in several leaves is lit only once per pass, with the
      // lights of the first of its leaves reached in node order.
      if (!object || object->GetLightStamp() == lightingStamp) continue;
      object->SetLightStamp(lightingStamp);
      if (IsType(object, "ModelObject")) LightModel(static_cast<ModelObject*>(object), lights);
    }
  }
  // The faces name these light maps until the next compile: key C makes its own after them.
  if (theTextureManager) theTextureManager->KeepLightmaps();
}

void MyBspCompiler::CollectLeafLights(int32_t leaf, std::vector<BaseObject*>& lights) const {
  auto addLightsOf = [&](int32_t from) {
    for (int32_t index : leaves[size_t(from)].objects) {
      BaseObject* object = objects[size_t(index)];
      if (IsType(object, "Light Object") && std::find(lights.begin(), lights.end(), object) == lights.end()) {
        lights.push_back(object);
      }
    }
  };
  addLightsOf(leaf);
  // Lights come from the leaf itself and from every leaf its visibility set marks, each light
  // added once.
  for (int32_t v : VisibleLeaves(leaf)) addLightsOf(v);
}

uint32_t MyBspCompiler::LightPoint(const Vector3& point, const Vector3& normal, const std::vector<BaseObject*>& lights) {
  int red = 0, green = 0, blue = 0;
  for (BaseObject* light : lights) {
    int r = 0, g = 0, b = 0;
    if (IsVisible(light->GetPosition(), point)) static_cast<LightObject*>(light)->ComputeLight(point, normal, &r, &g, &b);
    // Each channel saturates at 255 after every light: red 200 from one light and 100 from another
    // gives 255.
    red = std::min(255, red + r);
    green = std::min(255, green + g);
    blue = std::min(255, blue + b);
  }
  return 0xFF000000u | Clamp255(red) << 16 | Clamp255(green) << 8 | Clamp255(blue);
}

int MyBspCompiler::NextLightmap() {
  // Once a creation has failed, requests return -1 without asking the texture manager for as long
  // as lightmapFailed_ stays set.
  if (lightmapFailed_ || !theTextureManager) return -1;
  const int index = theTextureManager->CreateLightmap();
  if (index < 0) lightmapFailed_ = true;
  return index;
}

int MyBspCompiler::FacesWithoutLightmap() const {
  int count = 0;
  for (int32_t f = 0; f < faceCount; ++f) count += faces[size_t(f)].lightmap == BspMapFormat::kNoLightmap;
  return count;
}

void MyBspCompiler::BuildFaceLightmap(BspFace& face, const std::vector<BaseObject*>& lights) {
  const int index = NextLightmap();
  face.lightmap = index < 0 ? BspMapFormat::kNoLightmap : uint16_t(index);
  if (index < 0) return;
  gfx::Texture* texture = nullptr;
  int size = 0, height = 0;
  // BakeFace needs at least three texels a side, since it samples over size - 2 steps.
  if (!theTextureManager->GetLightmap(index, &texture, &size, &height) || !texture || size < 3) return;

  std::vector<Vector3> positions;
  for (int i = 0; i < face.vertexCount; ++i) {
    const float* p = face.vertices[i].position;
    positions.emplace_back(p[0], p[1], p[2]);
  }
  const Vector3 normal(face.normal[0], face.normal[1], face.normal[2]);
  const LightmapLayout layout(positions, normal);
  const float s = float(size);
  for (int i = 0; i < face.vertexCount; ++i) {
    float u, v;
    layout.Project(positions[size_t(i)], &u, &v);
    // Coordinates are squeezed into the interior band: with s = 16, u = 0 maps to 1/16 and u = 1
    // to 15/16, the edges of the texels BakeFace samples, leaving the copied border outside.
    face.vertices[i].uv1[0] = u * (s - 2) / s + 1 / s;
    face.vertices[i].uv1[1] = v * (s - 2) / s + 1 / s;
  }
  gfx::LockedRect locked{};
  if (gfx::Failed(texture->LockRect(0, &locked, nullptr, gfx::LOCK_NOSYSLOCK))) return;
  layout.BakeFace(static_cast<uint8_t*>(locked.pBits), locked.Pitch, size,
                  [&](const Vector3& point) { return LightPoint(point, normal, lights); });
  texture->UnlockRect(0);
}

void MyBspCompiler::LightModel(ModelObject* model, const std::vector<BaseObject*>& lights) {
  model->ResetVertexCursor();
  Vector3* position = nullptr;
  Vector3* normal = nullptr;
  uint32_t* colour = nullptr;
  while (model->NextVertex(&position, &colour, &normal)) *colour = LightPoint(*position, *normal, lights);
  model->UploadColours();
}

void MyBspCompiler::BlurLightmap(int pitch, uint8_t* texels, int width, int height, const int32_t kernel[9],
                                 int32_t divisor) {
  LightmapLayout::Blur(pitch, texels, width, height, kernel, divisor);
}

// ---- Compiled-map file ----

void MyBspCompiler::SaveBspMap(const char* path) {
  if (!HasTree()) {
    sys::MessageBox("There is no compiled map to export: compile the map first (key P).");
    return;
  }
  RecordWriter block;
  block.U16(BspMapFormat::kObjectTag);
  ForEachSceneObject([&](BaseObject* object) {
    // Brushes are left out of the object block, since their geometry is in the tree sections; only
    // scene objects are saved.
    if (object->IsSceneObject() && !IsType(object, "CSGObject")) object->Save(block);
  });
  block.U16(BspMapFormat::kObjectTag);
  const std::string section = TextureManager::SectionOf(theTextureManager);
  // The limit counts the object block together with the texture section and is checked before any
  // tree bytes are laid out.
  if (block.Size() + section.size() > BspMapFormat::kMaxObjectBlockBytes) {
    sys::MessageBox("The map's objects take more than 500,000 bytes; the map was not exported.");
    return;
  }
  std::vector<uint8_t> bytes;
  BspMapWriter::AppendTreeSections(*this, bytes);
  BspMapFormat::PutBytes(bytes, block.Bytes().data(), block.Size());
  BspMapFormat::PutBytes(bytes, section.data(), section.size());

  sys::File* file = sys::fopen(path, "w+b");
  if (!file) {
    sys::MessageBox(std::string("Cannot open ") + path + " for writing; the map was not exported.");
    return;
  }
  const size_t written = sys::fwrite(bytes.data(), 1, bytes.size(), file);
  // fclose is called even when the write came up short, and a failure of either one reports that
  // the map was not exported.
  if (sys::fclose(file) != 0 || written != bytes.size()) {
    sys::MessageBox(std::string("Cannot write ") + path + "; the map was not exported.");
  }
}
