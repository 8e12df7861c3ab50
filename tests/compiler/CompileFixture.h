#pragma once
#include <string>

#include <gtest/gtest.h>

#include "compiler/MyBspCompiler.h"
#include "geometry/Services.h"
#include "geometry/TextureManager.h"
#include "tests/compiler/SceneBuilder.h"
#include "tests/compiler/SceneObjects.h"
#include "tests/support/MessageBoxRecorder.h"

// A scene in the editor's octree for the compile driver: committed brushes made from
// SceneBuilder faces, lights and box-shaped model objects. Every test starts from an empty
// octree and drives root and leaves theBspCompiler empty.
class CompileFixture : public ::testing::Test, public Services {
 public:
  gfx::Device* GetDevice() override { return device_; }

 protected:
  // withDevice: the scene objects and light maps get the program's device.
  explicit CompileFixture(bool withDevice = true);
  ~CompileFixture() override;

  CSGObject* AddBrush(const SceneBuilder& scene, bool constructed = true);
  LightObject* AddLight(const Vector3& position, int type, uint32_t colour);
  ModelObject* AddModel(const Vector3& min, const Vector3& max);
  // The bytes of an exported map at the path ("" when none was written).
  static std::string Export(MyBspCompiler& compiler, const char* path);

  gfx::Device* device_ = nullptr;
  testing_support::MessageBoxRecorder boxes;
  TextureManager textures;
};
