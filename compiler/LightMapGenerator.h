#pragma once
#include <vector>

class BaseObject;
class CSGObject;

// Gives every polygon of every brush in the scene a light map lit by all lights of the scene,
// without compiling (key C). Occlusion comes from the last compile's tree. The compile's light
// maps are kept; the brush maps follow them and replace only those of the last generation, so
// the compiled map is drawn and exported as before (with fewer maps left for the brushes).
class LightMapGenerator {
 public:
  void Generate();
  void LightBrush(CSGObject* brush, const std::vector<BaseObject*>& lights);
  // The brush polygons that the last generation left without a light map.
  int PolygonsWithoutLightmap() const { return withoutLightmap_; }

 private:
  int withoutLightmap_ = 0;
};

extern LightMapGenerator theLightMapGenerator;
