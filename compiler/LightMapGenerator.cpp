/*
 * Bakes light maps for the scene's brush polygons outside a compile, lighting them with the
 * compiler's LightPoint so that occlusion comes from whatever tree the compiler holds. Generate
 * gathers every light and every brush by walking the octree. LightBrush then takes a fresh map
 * index for each polygon, writes the polygon's second texture coordinates and fills the locked
 * texture through LightmapLayout::BakeBrush.
 */
#include "compiler/LightMapGenerator.h"

#include <string_view>

#include "compiler/LightmapLayout.h"
#include "compiler/MyBspCompiler.h"
#include "geometry/GlobalOrder.h"
#include "geometry/TextureManager.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/Texture.h"
#include "scene/BaseObject.h"
#include "scene/BrushPolygon.h"
#include "scene/CSGObject.h"
#include "scene/OctTree.h"

GLOBAL_ORDER(kLightMapGeneratorOrder) LightMapGenerator theLightMapGenerator;

namespace {

std::vector<BaseObject*> ObjectsOfType(std::string_view type) {
  std::vector<BaseObject*> found;
  // BeginIteration restarts the octree walk; GetNextObject then yields one object per call until
  // it returns false.
  theOctTree.BeginIteration();
  BaseObject* object = nullptr;
  while (theOctTree.GetNextObject(&object)) {
    if (type == object->GetTypeName()) found.push_back(object);
  }
  return found;
}

}  // namespace

void LightMapGenerator::Generate() {
  // The last compile's light maps stay: its faces name them.
  if (theTextureManager) theTextureManager->ReleaseUnkeptLightmaps();
  theBspCompiler.BeginBake();
  withoutLightmap_ = 0;
  const std::vector<BaseObject*> lights = ObjectsOfType("Light Object");
  for (BaseObject* brush : ObjectsOfType("CSGObject")) LightBrush(static_cast<CSGObject*>(brush), lights);
}

void LightMapGenerator::LightBrush(CSGObject* brush, const std::vector<BaseObject*>& lights) {
  brush->ResetPolygonCursor();
  BrushPolygon* polygon = nullptr;
  while (brush->NextPolygon(&polygon)) {
    const int index = theBspCompiler.NextLightmap();
    polygon->lightmapIndex = index;
    // A negative index means no map could be made; it is still stored on the polygon, and the
    // polygon is counted for PolygonsWithoutLightmap.
    if (index < 0) {
      ++withoutLightmap_;
      continue;
    }
    gfx::Texture* texture = nullptr;
    int size = 0, height = 0;
    if (!theTextureManager->GetLightmap(index, &texture, &size, &height) || !texture) continue;
    std::vector<Vector3> positions;
    for (int i = 0; i < polygon->VertexCount(); ++i) positions.push_back(polygon->Position(i));
    const LightmapLayout layout(positions, polygon->normal);
    // The coordinates span the full 0 to 1 box without the one-texel inset used for compiled
    // faces, matching BakeBrush, which samples every texel and leaves no border.
    for (int i = 0; i < polygon->VertexCount(); ++i) {
      layout.Project(positions[size_t(i)], &polygon->vertices[size_t(i)].uv1[0], &polygon->vertices[size_t(i)].uv1[1]);
    }
    gfx::LockedRect locked{};
    if (gfx::Failed(texture->LockRect(0, &locked, nullptr, gfx::LOCK_NOSYSLOCK))) continue;
    const Vector3 normal = polygon->normal;
    layout.BakeBrush(static_cast<uint8_t*>(locked.pBits), locked.Pitch, size,
                     [&](const Vector3& point) { return theBspCompiler.LightPoint(point, normal, lights); });
    texture->UnlockRect(0);
  }
}
