#pragma once
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "geometry/Vector3.h"
#include "platform/ui/FileDialog.h"
#include "tests/editor/EditorFixture.h"

class BaseObject;
class ModelObject;

// The controller's fixture for tests of the tools and the palette: file dialogs are answered
// from `answers` in order (none left: Cancel), and every request is kept.
class ToolFixture : public EditorFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A model object of a sample model (the cube is 2 units wide), standing in the octree; needs
  // the views' device.
  static ModelObject* AddModel(const Vector3& at, const char* file = "cube.j");
  // Every object of the octree of the given type name, in iteration order.
  static std::vector<BaseObject*> SceneObjects(const char* typeName);
  // Selects the objects' groups, then chooses the palette's tool or command id.
  static void SelectThenChoose(const std::vector<BaseObject*>& objects, int toolId);
  // The earlier states the undo ring holds over all levels: each record adds one.
  static int RecordedStates();

  std::vector<std::optional<std::string>> answers;
  std::vector<ui::FileDialogRequest> requests;

 private:
  ui::FileDialog::Hook previousHook;
};

// Every field that the transform tools change, compared bit for bit (a NaN equals itself).
struct PoseBits {
  explicit PoseBits(BaseObject* object);
  bool operator==(const PoseBits& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }

  Vector3 position, rotation, groupRotation, pivot, scale, boxMin, boxMax;
};
