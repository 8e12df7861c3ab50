#pragma once
#include <cstdint>
#include <vector>

#include "compiler/BspCompiler.h"
#include "geometry/Vector3.h"
#include "scene/BaseObject.h"

class ModelObject;

// The editor's map compiler: compiles the committed brushes of the octree into the tree,
// portals and visibility sets, places the other objects into the leaves, bakes light maps
// and model colours, answers line-of-sight questions for the lighting, draws the compiled
// map from a point and writes the compiled-map file.
class MyBspCompiler : public BspCompiler, private BaseObject::DestroyObserver {
 public:
  MyBspCompiler();
  ~MyBspCompiler() override;

  void Compile();
  void AssignObjectsToLeaves();
  // Line of sight for the lighting; true before the first compile and without a tree.
  bool IsVisible(Vector3 from, Vector3 to);
  bool ModelsAlongSegmentClear(Vector3 p, Vector3 q, Vector3 from, Vector3 to, int32_t node);
  bool ModelsInLeafClear(Vector3 from, Vector3 to, int32_t leaf);
  void SaveBspMap(const char* path);
  // Draws the compiled map as seen from the point's leaf.
  void Render(Vector3 point);

  // Lighting.
  void ComputeLighting();
  void BuildFaceLightmap(BspFace& face, const std::vector<BaseObject*>& lights);
  void LightModel(ModelObject* model, const std::vector<BaseObject*>& lights);
  static void BlurLightmap(int pitch, uint8_t* texels, int width, int height, const int32_t kernel[9],
                           int32_t divisor);
  // The light of the listed lights that reaches a point: 0xFF000000 | R << 16 | G << 8 | B.
  uint32_t LightPoint(const Vector3& point, const Vector3& normal, const std::vector<BaseObject*>& lights);
  // A light-map index for the next face or polygon of a bake, -1 when none can be made.
  // After the first failure of a bake no more are asked for, so a failure is reported once.
  int NextLightmap();
  void BeginBake() { lightmapFailed_ = false; }
  // The faces of the compiled map that name no light map: those past the 100 light maps, or
  // after one could not be made.
  int FacesWithoutLightmap() const;

  // Seconds taken by the steps of the last compile, for the benchmark.
  struct StepTimes {
    double tree = 0, portals = 0, visibility = 0, objects = 0, lighting = 0;
  };
  StepTimes lastStepTimes;

  uint8_t compiled = 0;
  // Set when the last compile left out portals whose direction could not be judged.
  bool incomplete = false;
  // Counter of the lighting passes, compared with each object's light stamp.
  static int32_t lightingStamp;

 private:
  // A destroyed object (deleted for good, or gone with a scene reset or a load) leaves the
  // object table and the leaf lists at once, so the compiled result never names it.
  void ObjectDestroyed(BaseObject* object) override;
  BspFace* GatherFaces();
  void CollectLeafLights(int32_t leaf, std::vector<BaseObject*>& lights) const;
  void AddObjectToLeaf(BaseObject* object, int32_t leaf);

  bool lightmapFailed_ = false;
};

extern MyBspCompiler theBspCompiler;
