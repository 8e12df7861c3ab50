#pragma once
#include <vector>

class BaseObject;
class CSGObject;

// Gives every polygon of every brush in the scene a light map lit by all lights of the scene,
// without compiling (key C). Occlusion comes from the last compile's tree.
class LightMapGenerator {
 public:
  void Generate();
  void LightBrush(CSGObject* brush, const std::vector<BaseObject*>& lights);
};

extern LightMapGenerator theLightMapGenerator;
