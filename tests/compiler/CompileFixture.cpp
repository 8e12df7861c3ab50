/*
 * Sets up and tears down the compile scene for each test. The constructor resets the drives, makes
 * the map folder, fetches the shared device when asked, installs the fixture as services and
 * empties the octree; the destructor frees theBspCompiler's data before resetting the scene and
 * light maps.
 */
#include "tests/compiler/CompileFixture.h"

#include "scene/OctTree.h"
#include "tests/support/TestDrives.h"

CompileFixture::CompileFixture(bool withDevice) {
  testing_support::ResetDrives();
  testing_support::MakeFolder("c:\\Pelloq\\Dravik");
  if (withDevice) {
    device_ = scene_objects::SharedDevice();
    EXPECT_NE(device_, nullptr);
  }
  Services::Install(this);
  // The texture manager gets the device only after the optional fetch, so a fixture built without
  // a device hands it nullptr.
  textures.SetDevice(device_);
  theOctTree.Reset();
}

CompileFixture::~CompileFixture() {
  theBspCompiler.FreeVisData();
  theBspCompiler.FreeArrays();
  theOctTree.Reset();
  textures.ReleaseLightmaps();
  Services::Install(nullptr);
}

CSGObject* CompileFixture::AddBrush(const SceneBuilder& scene, bool constructed) {
  CSGObject* brush = scene_objects::AddBrush(scene.Polygons(), constructed);
  EXPECT_NE(brush, nullptr);
  return brush;
}

LightObject* CompileFixture::AddLight(const Vector3& position, int type, uint32_t colour) {
  LightObject* light = scene_objects::AddLight(position, type, colour);
  EXPECT_NE(light, nullptr);
  return light;
}

ModelObject* CompileFixture::AddModel(const Vector3& min, const Vector3& max) {
  ModelObject* model = scene_objects::AddModel(min, max);
  EXPECT_NE(model, nullptr);
  return model;
}

std::string CompileFixture::Export(MyBspCompiler& compiler, const char* path) {
  // SaveBspMap's own result is not used: what ends up at the path is the only outcome the tests
  // read.
  compiler.SaveBspMap(path);
  return testing_support::ReadBytes(path);
}
