/*
 * Gives each simulator test freshly reset test drives holding a two-byte zeroed light-map file,
 * and attaches the shared device only when asked; Load hands compiled map bytes to the world's map
 * through its fixed file path.
 */
#include "tests/simulator/SimWorldFixture.h"

#include "tests/compiler/SceneObjects.h"
#include "tests/support/TestDrives.h"

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

SimWorldFixture::SimWorldFixture(bool withDevice) {
  testing_support::ResetDrives();
  testing_support::WriteBytes("c:\\Pelloq\\Dravik\\textures\\LMTextures.tex", std::string(2, '\0'));
  if (withDevice) world.SetDevice(scene_objects::SharedDevice());
}

BSPMap& SimWorldFixture::Load(const std::string& bytes) {
  // The map loads from the file rather than from memory, so the bytes must be written first.
  testing_support::WriteBytes(BSPMap::kPath, bytes);
  map().Load(BSPMap::kPath);
  return map();
}

