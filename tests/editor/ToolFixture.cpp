/*
 * Implements the tool fixture. SetUp installs a file-dialog hook that records every request and
 * answers from answers in order; TearDown restores the previous hook before the editor fixture's
 * own teardown. The helpers add sample models to the octree, collect octree objects by type name,
 * select objects then choose a tool, count undo states, and snapshot an object's transform fields.
 */
#include "tests/editor/ToolFixture.h"

#include <string>

#include "editor/Interface.h"
#include "scene/BaseObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "scene/UndoManager.h"

void ToolFixture::SetUp() {
  EditorFixture::SetUp();
  previousHook = ui::FileDialog::SetTestHook([this](const ui::FileDialogRequest& request) {
    requests.push_back(request);
    // With no answers left, the hook gives an empty optional.
    if (answers.empty()) return std::optional<std::string>();
    std::optional<std::string> answer = answers.front();
    // Answers are used front first, so a test lists them in the order its dialogs open.
    answers.erase(answers.begin());
    return answer;
  });
}

void ToolFixture::TearDown() {
  ui::FileDialog::SetTestHook(previousHook);
  EditorFixture::TearDown();
}

ModelObject* ToolFixture::AddModel(const Vector3& at, const char* file) {
  auto* model = new ModelObject;
  model->LoadModel((std::string("c:\\Pelloq\\Dravik\\models\\") + file).c_str());
  model->SetPosition(at, false);
  model->RegisterWithGroupManager();
  EXPECT_TRUE(theOctTree.AddObject(model));
  return model;
}

std::vector<BaseObject*> ToolFixture::SceneObjects(const char* typeName) {
  std::vector<BaseObject*> found;
  // BeginIteration restarts the walk that GetNextObject then continues until it returns false.
  theOctTree.BeginIteration();
  BaseObject* object = nullptr;
  while (theOctTree.GetNextObject(&object))
    if (std::strcmp(object->GetTypeName(), typeName) == 0) found.push_back(object);
  return found;
}

void ToolFixture::SelectThenChoose(const std::vector<BaseObject*>& objects, int toolId) {
  // Deselecting first means only the given objects' groups are selected when the tool is chosen.
  theInterface.DeselectAll();
  for (BaseObject* object : objects) theInterface.SelectObject(object, true);
  theInterface.SelectTool(toolId);
}

int ToolFixture::RecordedStates() {
  int states = 0;
  // Each undo level's count is added, giving the total over all kLevels levels.
  for (int i = 0; i < UndoManager::kLevels; ++i) states += theUndoManager.Level(i).count;
  return states;
}

PoseBits::PoseBits(BaseObject* object)
    : position(object->GetPosition()),
      rotation(object->GetRotation()),
      groupRotation(object->GetGroupRotation()),
      pivot(object->GetPivot()),
      scale(object->GetScale()),
      boxMin(object->GetAABB()->GetMin()),
      boxMax(object->GetAABB()->GetMax()) {}
