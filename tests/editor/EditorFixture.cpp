/*
 * Implements the shared editor test fixture around the global controller, status line and
 * compiler. SetUp gives each test fresh drives holding the project's assets and an empty status
 * text. TearDown returns the globals to a fresh program's state before the scene fixture tears
 * down its part. StartViews creates the client window and hands it to the controller. AddLight
 * starts the views first whenever no device exists yet.
 */
#include "tests/editor/EditorFixture.h"

#include <filesystem>

#include "compiler/MyBspCompiler.h"
#include "editor/Interface.h"
#include "editor/R3DWindow.h"
#include "editor/XYZControl.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Application.h"
#include "scene/LightObject.h"
#include "scene/VTManager.h"
#include "tests/compiler/SceneObjects.h"
#include "tests/gfx/RenderFixture.h"
#include "tests/support/TestDrives.h"

void EditorFixture::SetUp() {
  SceneFixture::SetUp();
  ui::Application::EnsureQt();
  testing_support::ResetDrives();
  // The asset tree is copied recursively onto the emulated c: drive, replacing files already
  // there.
  std::filesystem::copy(std::string(PROJECT_ASSETS_DIR) + "/c", sys::HostPath("c:\\"),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  theStatusLine.SetStatusText("");
}

// The next test starts from what a fresh program starts with: the controller's device goes
// with everything made on it (the texture table is emptied), nothing is compiled, and the
// views draw the scene, even when these were left showing the compiled map.
void EditorFixture::TearDown() {
  theInterface.ClearSelection();
  // Leaves maximised mode before the device is released.
  if (theInterface.IsMaximised()) theInterface.Maximise(false);
  theInterface.Release();
  ForgetCompiledMap();
  theVTManager.skipFill = false;
  theInterface.SetActiveView(0);
  client.DestroyWindow();
  SceneFixture::TearDown();
}

void EditorFixture::ForgetCompiledMap() {
  theBspCompiler.FreeVisData();
  theBspCompiler.FreeArrays();
  theBspCompiler.compiled = 0;
  theBspCompiler.lightmapsReady = 0;
}

bool EditorFixture::StartViews(ui::Rect area, ui::Size window) {
  // If the window cannot be created, the controller is never initialised and the call returns
  // false.
  if (!client.Create("client", ui::WS_OVERLAPPED, ui::Rect(0, 0, window.cx, window.cy), nullptr, 0)) return false;
  client.ShowWindow(ui::SW_SHOW);
  theInterface.Init(&client, area);
  // The vertex buffer needs a device, so without one it is skipped and the call returns false,
  // letting callers skip device-bound checks.
  if (theInterface.GetDevice()) theVTManager.CreateVertexBuffer(theInterface.GetDevice());
  theInterface.SetViewsEnabled(true);
  return theInterface.GetDevice() != nullptr;
}

R3DWindow& EditorFixture::View(int index) { return *theInterface.GetView(index); }

RecordingTool* EditorFixture::InstallTool() {
  auto* tool = new RecordingTool;
  theInterface.SetCurrentTool(tool);
  return tool;
}

LightObject* EditorFixture::AddLight(const Vector3& position) {
  if (!theInterface.GetDevice()) StartViews();
  LightObject* light = scene_objects::AddLight(position, 0, 0xFFFFFFFF);
  if (light) light->RegisterWithGroupManager();
  return light;
}

std::string EditorFixture::Status() { return theStatusLine.GetStatusText(); }

bool EditorFixture::SaveView(int index, const std::string& name) {
  uint32_t width = 0, height = 0;
  const std::vector<uint32_t> pixels = View(index).GetPresentedImage(width, height);
  // An empty image means nothing was presented, so no file is written.
  if (pixels.empty()) return false;
  return SavePng(std::string(TEST_OUTPUT_DIR) + "/" + name, width, height, pixels.data());
}
