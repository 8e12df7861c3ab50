#include "editor/EnterObjectPos.h"

#include "editor/Interface.h"
#include "platform/sys/Paths.h"
#include "scene/InsertObjectBox.h"
#include "scene/ModelObject.h"
#include "tests/editor/ToolFixture.h"
#include "tests/scene/ModelFixture.h"

namespace {

constexpr int kObjectTool = 14, kUndo = 19;

// Model objects are loaded onto the device, so these tests run with the views.
class EnterObjectPosTest : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    ASSERT_TRUE(StartViews());
  }
  static void ClickIntoSpace() { theInterface.ClickAt({0, 0, 0}, {0, 0, 1}, false); }
};

TEST_F(EnterObjectPosTest, AClickPlacesTheChosenModelAsOneUndoLevel) {
  answers = {"c:\\Pelloq\\Dravik\\models\\cube.j"};
  theInterface.SelectTool(kObjectTool);
  EXPECT_EQ(Status(), "Enter Object Position Tool Selected");
  const int states = RecordedStates();
  ClickIntoSpace();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].fileName, "c:\\Pelloq\\Dravik\\models\\*.j");
  std::vector<BaseObject*> models = SceneObjects("ModelObject");
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0]->GetPosition().z, 60.0f);
  EXPECT_EQ(RecordedStates(), states + 1);
  theInterface.SelectTool(kUndo);
  EXPECT_TRUE(SceneObjects("ModelObject").empty());
}

// A model that cannot be read has no box the octree accepts: it is reported, refused and freed
// with its group snapshot.
TEST_F(EnterObjectPosTest, AFileThatCannotBeReadIsReportedAndRefused) {
  answers = {"c:\\Pelloq\\Dravik\\models\\missing.j"};
  theInterface.SelectTool(kObjectTool);
  const int states = RecordedStates();
  ClickIntoSpace();
  EXPECT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(Status(), "Unable to add object into octtree");
  EXPECT_TRUE(SceneObjects("ModelObject").empty());
  EXPECT_EQ(RecordedStates(), states);
}

TEST_F(EnterObjectPosTest, CancelAddsNothing) {
  theInterface.SelectTool(kObjectTool);
  const int states = RecordedStates();
  ClickIntoSpace();
  EXPECT_TRUE(SceneObjects("ModelObject").empty());
  EXPECT_EQ(theInsertObjectBox.GetPosition().z, 60.0f);
  EXPECT_EQ(RecordedStates(), states);
}

// A path of more than 200 characters is loaded whole, not cut short to a name that does not
// exist; the current directory stays where the dialog left it.
TEST_F(EnterObjectPosTest, ALongPathIsOpenedWholeAndTheDialogsDirectoryStays) {
  std::string folders;
  for (int i = 0; i < 5; ++i) folders += std::string(45, static_cast<char>('a' + i)) + "\\";
  const std::string path = model_fixture::WriteBox((folders + "box.j").c_str(), {-3, -3, -3}, {3, 3, 3});
  ASSERT_GT(path.size(), 250u);
  auto previous = ui::FileDialog::SetTestHook([&](const ui::FileDialogRequest&) {
    sys::SetCurrentDirectory("c:\\Pelloq\\Dravik\\models");
    return std::optional<std::string>(path);
  });
  theInterface.SelectTool(kObjectTool);
  ClickIntoSpace();
  ui::FileDialog::SetTestHook(previous);
  const std::vector<BaseObject*> models = SceneObjects("ModelObject");
  ASSERT_EQ(models.size(), 1u);
  EXPECT_NEAR(models[0]->GetAABB()->GetMax().x - models[0]->GetAABB()->GetMin().x, 6.0f, 1e-4f);
  EXPECT_EQ(sys::GetCurrentDirectory(), "c:\\Pelloq\\Dravik\\models");
  EXPECT_TRUE(boxes.texts().empty());
}

}  // namespace
