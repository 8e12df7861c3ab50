#pragma once
#include <memory>
#include <string>
#include <vector>

#include "editor/BaseControl.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Wnd.h"
#include "tests/scene/SceneFixture.h"

class LightObject;
class R3DWindow;

// A tool that records what the controller asks of it.
class RecordingTool : public BaseControl {
 public:
  Vector3 GetPivot() override { return pivot; }
  void Apply(Vector3 value) override {
    applied.push_back(value);
    BaseControl::Apply(value);
  }
  bool PlaceAt(float x, float y, float z) override {
    placed.push_back(Vector3(x, y, z));
    return false;
  }
  Vector3 pivot{0, 0, 0};
  std::vector<Vector3> applied;
  std::vector<Vector3> placed;
};

// The editor's controller on a fresh scene: the sample models in the drives root, and on
// request the four views on the real device inside a plain window that stands in for the
// client window. Everything the controller holds is released after each test.
class EditorFixture : public SceneFixture {
 protected:
  // The 3D area of an 800 x 600 client window: below the 36-pixel palette, left of the
  // 200-pixel panel, above the 65-pixel status line.
  static constexpr ui::Rect kArea{0, 36, 600, 535};

  void SetUp() override;
  void TearDown() override;

  // The client window and the controller's device and views; false without a device.
  bool StartViews(ui::Rect area = kArea, ui::Size window = {800, 600});
  R3DWindow& View(int index);
  // A tool made current (the controller owns it).
  RecordingTool* InstallTool();
  // A light with a small box model (its model needs the device: the views are started first).
  LightObject* AddLight(const Vector3& position);
  // The compiler as a fresh program has it: nothing compiled.
  static void ForgetCompiledMap();
  // The status message as the status line holds it.
  static std::string Status();
  // Saves a view's last presented image under the test output folder.
  bool SaveView(int index, const std::string& name);

  ui::Wnd client;
};
