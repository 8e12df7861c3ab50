/*
 * Drives the property panel rows that light, waypoint, starting-point and model objects add.
 * Before each test the fixture creates a top-level window with the shared thePropertyPanel inside
 * it, and afterwards it clears the panel and destroys the window. Helpers find a row by its
 * caption (a spin box's own caption, otherwise the control's window text), then type into it,
 * click it as a button or read its check state, so each test acts as a user would and then checks
 * the object's fields. The services object counts the renders and camera resets the rows cause.
 * File dialogs are answered through a test hook that returns an optional path, where no value acts
 * as a cancel.
 */
#include "scene/PanelRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "geometry/RecordWriter.h"
#include "panel/RLButton.h"
#include "panel/RLCButton.h"
#include "panel/ScrollView.h"
#include "panel/SpinEditBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/StartingPointObject.h"
#include "scene/WayPointObject.h"
#include "tests/scene/ModelFixture.h"
#include "tests/scene/TestServices.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

// Saves the whole object into a fresh writer and returns the bytes, so two states can be compared
// byte for byte.
std::string Record(ModelObject& object) {
  RecordWriter out;
  object.Save(out);
  return out.Bytes();
}

// The panel of the editor's size in a top-level window, filled by the objects under test.
class PanelRowsTest : public testing::Test {
 protected:
  void SetUp() override {
    ui::Application::EnsureQt();
    // The window is 400 by 700, and the panel is 200 by 500 over a 300 by 1000 scroll area; a
    // failed create stops the test before any row is added.
    ASSERT_TRUE(top.Create("top", ui::WS_OVERLAPPED, ui::Rect(0, 0, 400, 700), nullptr, 0));
    ASSERT_TRUE(thePropertyPanel.Create(ui::Rect(0, 0, 200, 500), ui::Size{300, 1000}, &top));
  }
  void TearDown() override {
    // Clearing the panel before its parent window goes removes every row, so the next test starts
    // with an empty panel.
    thePropertyPanel.Clear();
    top.DestroyWindow();
  }

  // The caption of every row, in row order.
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (int row = 0; row < thePropertyPanel.GetControlCount(); ++row) {
      const PanelControlEntry& entry = thePropertyPanel.GetRow(row);
      // A spin edit row keeps its caption apart from its window text, which holds the typed value,
      // so its caption is read through GetCaption.
      captions.push_back(entry.kind == PANEL_SPINEDIT ? static_cast<SpinEditBox*>(entry.control)->GetCaption()
                                                      : entry.control->GetWindowText());
    }
    return captions;
  }
  // Returns the first row with a matching caption, so a repeated caption resolves to the earlier
  // row; a missing caption records a failure and gives -1.
  int Row(const std::string& caption) {
    const std::vector<std::string> captions = Captions();
    for (size_t row = 0; row < captions.size(); ++row) {
      if (captions[row] == caption) return static_cast<int>(row);
    }
    ADD_FAILURE() << "no row " << caption;
    return -1;
  }
  SpinEditBox* Spin(const std::string& caption) {
    return static_cast<SpinEditBox*>(thePropertyPanel.GetRow(Row(caption)).control);
  }
  // Only the edit's text is set, and the tests check the object straight afterwards, so the row
  // reacts to the text change itself.
  void Type(const std::string& caption, const char* text) { Spin(caption)->GetEdit().SetWindowText(text); }
  void Click(const std::string& caption) {
    static_cast<ui::Button*>(thePropertyPanel.GetRow(Row(caption)).control)->Click();
  }
  bool Checked(const std::string& caption) {
    return static_cast<RLCButton*>(thePropertyPanel.GetRow(Row(caption)).control)->GetCheck() != 0;
  }

  ui::Wnd top;
  TestServices services{true};
  // Captures every message box shown during a test, so the failure paths can count them.
  testing_support::MessageBoxRecorder boxes;
};

}  // namespace

TEST_F(PanelRowsTest, LightShowsItsNameTypeAndColourRows) {
  LightObject light;
  light.SetName("Lamp");
  // 0xFFFF0000 puts 0xFF in the red byte, which the Red row shows as 255, with zero green and
  // blue.
  light.SetColour(0xFFFF0000);
  light.ShowProperties(true);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Lamp", "OmniLightType", "AmbientLightType", "Green", "Blue", "Red",
                                                  "Max Range", "Attenuation"}));
  EXPECT_TRUE(Checked("OmniLightType"));
  EXPECT_EQ(Spin("Red")->GetIntValue(), 255);
  EXPECT_EQ(Spin("Max Range")->GetFloatValue(), 300);

  // The two light type rows act as a pair: choosing ambient clears the omni check.
  Click("AmbientLightType");
  EXPECT_EQ(light.GetLightType(), LightObject::kAmbient);
  EXPECT_FALSE(Checked("OmniLightType"));
  Type("Green", "200");
  // Green 200 is 0xC8 and goes into the green byte, so 0xFFFF0000 becomes 0xFFFFC800 with alpha
  // and red kept.
  EXPECT_EQ(light.GetColour(), 0xFFFFC800u);
  Type("Attenuation", "2.5");
  EXPECT_EQ(light.GetAttenuation(), 2.5);
  // Row 0 is the name edit, and changing its text renames the light.
  static_cast<ui::Edit*>(thePropertyPanel.GetRow(0).control)->SetWindowText("Sun");
  EXPECT_STREQ(light.GetName(), "Sun");
  // None of these light edits asked for a redraw.
  EXPECT_EQ(services.renders, 0);
}

TEST_F(PanelRowsTest, WaypointColourRowsRecolourEveryRibbonAndRedraw) {
  // pathColour is static and shared by every waypoint, so it is saved here and restored after the
  // change.
  const uint32_t before = WayPointObject::pathColour;
  WayPointObject waypoint;
  waypoint.ShowProperties(true);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Green", "Blue", "Red"}));
  Type("Red", "0");
  // With red set to 0, the expected value holds alpha 0x7F and zero green and blue; the single
  // render is the redraw after the recolour.
  EXPECT_EQ(WayPointObject::pathColour, 0x7F000000u);
  EXPECT_EQ(services.renders, 1);
  WayPointObject::pathColour = before;

  thePropertyPanel.Clear();
  StartingPointObject start;
  start.ShowProperties(true);
  // A starting point adds no rows at all.
  EXPECT_EQ(thePropertyPanel.GetControlCount(), 0);
}

TEST_F(PanelRowsTest, ModelObjectRowsDriveItsProxy) {
  ModelObject object;
  // A 2 by 2 by 2 box model gives the crate the mesh that the physics rows act on.
  object.LoadModel(model_fixture::WriteBox("crate.j", {0, 0, 0}, {2, 2, 2}).c_str());
  object.SetName("Crate");
  object.ShowProperties(true);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Crate", "Render Physics Model", "Reset Physics Model",
                                                  "Load Physics Model", "Mass", "LDCoeff", "ADCoeff", "COEF", "FRCOEF",
                                                  "Scale X", "Scale Y", "Scale Z", "Rotation X", "Rotation Y",
                                                  "Rotation Z"}));
  EXPECT_EQ(Spin("FRCOEF")->GetFloatValue(), 1);
  EXPECT_EQ(Spin("Mass")->GetFloatValue(), 100);

  // Resetting rebuilds the proxy from the model's box, which has 8 corners, and does not redraw.
  Click("Reset Physics Model");
  EXPECT_EQ(object.GetPhysics().GetVertexCount(), 8);
  EXPECT_EQ(services.renders, 0);
  // Each click on the render row flips IsShowingPhysics and redraws, so two clicks leave it off,
  // unchecked, with 2 renders.
  Click("Render Physics Model");
  EXPECT_TRUE(object.IsShowingPhysics());
  Click("Render Physics Model");
  EXPECT_FALSE(object.IsShowingPhysics());
  EXPECT_FALSE(Checked("Render Physics Model"));
  EXPECT_EQ(services.renders, 2);

  // Mass changes only the proxy, while a scale change also resets the camera once.
  Type("Mass", "250");
  EXPECT_EQ(object.GetPhysics().GetMass(), 250.0);
  EXPECT_EQ(services.cameraResets, 0);
  Type("Scale X", "2");
  EXPECT_EQ(object.GetPhysics().GetScale().x, 2);
  EXPECT_EQ(services.cameraResets, 1);
}

TEST_F(PanelRowsTest, AModelObjectWhoseNameRowWasRefusedIgnoresEdits) {
  // Fills the panel to kMaxRows with rows owned by a filler waypoint, so every row the model then
  // tries to add is refused.
  WayPointObject filler;
  thePropertyPanel.AddRollOut("Filler");
  for (int i = 0; i < ScrollView::kMaxRows; ++i) {
    thePropertyPanel.AddControl(PANEL_EDITBOX, BaseObject::OnPanelMessage, ui::Rect(0, 0, 110, 20), &filler);
  }
  ModelObject object;
  object.SetName("Crate");
  object.ShowProperties(true);
  EXPECT_EQ(thePropertyPanel.GetControlCount(), ScrollView::kMaxRows);
  // Row 0 belongs to the filler, so a change reported there must not rename the model.
  object.OnPropertyChanged(0, "Other", -1);
  EXPECT_STREQ(object.GetName(), "Crate");
}

TEST_F(PanelRowsTest, LoadPhysicsModelAsksForAFileAndPosesTheProxyLikeItsOwner) {
  const std::string hull = model_fixture::WriteBox("hull.j", {0, 0, 0}, {2, 2, 2});
  std::vector<ui::FileDialogRequest> asked;
  std::optional<std::string> answer;
  // The hook records each dialog request and answers with the current value of answer; an empty
  // optional acts as a cancel.
  ui::FileDialog::SetTestHook([&](const ui::FileDialogRequest& request) {
    asked.push_back(request);
    return answer;
  });
  ModelObject object;
  object.LoadModel(model_fixture::WriteBox("crate.j", {0, 0, 0}, {4, 4, 4}).c_str());
  object.SetPosition(Vector3(5, 0, 0), false);
  object.ShowProperties(true);
  Click("Load Physics Model");  // cancelled: the proxy stays empty
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].open);
  // The request is an open dialog filtered on .j files.
  EXPECT_EQ(asked[0].fileName, "c:\\Pelloq\\Dravik\\models\\*.j");
  EXPECT_EQ(object.GetPhysics().GetVertexCount(), 0);
  answer = hull;
  Click("Load Physics Model");
  EXPECT_EQ(object.GetPhysics().GetVertexCount(), 8);
  EXPECT_EQ(object.GetPhysics().GetPosition().x, 5);
  // The 2-unit hull is centred to -1..1 and placed at the owner's x of 5, so its box starts at 4.
  EXPECT_NEAR(object.GetPhysics().GetAABB()->GetMin().x, 4, 1e-5);
  EXPECT_EQ(services.renders, 0);
  ui::FileDialog::SetTestHook(nullptr);
}

// A load that fails or is cancelled leaves the proxy whole, its own pose included: the owner's
// record, and a copy's (as paste and the undo snapshots make them), stay byte for byte as they
// were; a failure shows its one message.
TEST_F(PanelRowsTest, AFailedOrCancelledPhysicsLoadKeepsTheProxyAndItsOwnPose) {
  // The proxy first loads a real mesh from the sample cube, so the failing loads have something to
  // keep.
  const std::string cube = model_fixture::AssetModelBytes("cube.j");
  std::optional<std::string> answer = model_fixture::WriteText("cube.j", cube);
  ui::FileDialog::SetTestHook([&](const ui::FileDialogRequest&) { return answer; });
  ModelObject object;
  object.LoadModel(model_fixture::WriteBox("crate.j", {0, 0, 0}, {4, 4, 4}).c_str());
  object.SetPosition(Vector3(5, 0, 0), false);
  object.ShowProperties(true);
  Click("Load Physics Model");
  ASSERT_EQ(object.GetPhysics().GetVertexCount(), 8);
  // The proxy gets a scale of its own, so the check covers the proxy's pose as well as its mesh.
  object.GetPhysics().SetScale(Vector3(2, 2, 2), false);
  object.GetPhysics().UpdateTransform();
  const std::string record = Record(object);
  // The first answer is the cube cut to 700 bytes, which fails to load; nullopt is a cancel.
  const std::optional<std::string> answers[] = {model_fixture::WriteText("cut.j", cube.substr(0, 700)), std::nullopt};
  for (const std::optional<std::string>& bad : answers) {
    boxes.clear();
    answer = bad;
    Click("Load Physics Model");
    // A failure shows exactly one message, and a cancel shows none.
    EXPECT_EQ(boxes.texts().size(), bad ? 1u : 0u);
    EXPECT_EQ(Record(object), record) << (bad ? "failed" : "cancelled");
  }
  EXPECT_EQ(object.GetPhysics().GetScale().x, 2);
  BaseObject* copy = nullptr;
  // The clone, once swapped in, must save the same record as its source.
  object.Clone(&copy, false);
  copy->SwapIn();
  EXPECT_EQ(Record(*static_cast<ModelObject*>(copy)), record);
  delete copy;
  ui::FileDialog::SetTestHook(nullptr);
}
