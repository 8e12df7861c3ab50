#pragma once
#include <list>

#include <gtest/gtest.h>

#include "geometry/Vector3.h"
#include "tests/support/MessageBoxRecorder.h"

class BaseObject;
class CSGObject;

// A fresh scene for each test: the group table, the undo ring, the octree and the draw queue
// emptied, the scene hooks installed and message boxes recorded.
class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Empty drives with the folder "c:\\maps", and the marker's entry in the table as the
  // editor always has it.
  static void PrepareForFiles();
  // A committed box brush min..max, registered and standing in the octree.
  static CSGObject* AddBrush(const Vector3& min, const Vector3& max);
  // Placing as the controller does it: a box brush, recorded as created.
  static CSGObject* PlaceBrush(const Vector3& min, const Vector3& max);
  // The members of the object's top-level group.
  static std::list<BaseObject*> Members(BaseObject* object);
  // Moving as the transform tools do it: the group is recorded, then each member moves.
  static void MoveGroup(BaseObject* object, const Vector3& by);
  // Deleting as the controller does it: the group leaves the scene and is recorded.
  static void DeleteGroup(BaseObject* object);
  static bool InScene(const BaseObject* object);
  static int SceneCount();

  // Checks the invariants and reports every violation.
  static void ExpectSound(const char* step = "");

  testing_support::MessageBoxRecorder boxes;
};
