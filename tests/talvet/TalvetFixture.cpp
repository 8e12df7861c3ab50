#include "tests/talvet/TalvetFixture.h"

#include <filesystem>

#include "platform/sys/Paths.h"
#include "platform/ui/Application.h"
#include "tests/support/TestDrives.h"
#include "tests/ui/UiTestSupport.h"

namespace fs = std::filesystem;

TalvetFixture::TalvetFixture() {
  testing_support::ResetDrives();
  fs::copy(fs::path(PROJECT_ASSETS_DIR), sys::DrivesRoot(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  static char name[] = "talvet";
  char* argv[] = {name, nullptr};
  int argc = 1;
  const bool started = theApp.Start(argc, argv);
  boxes = std::make_unique<testing_support::MessageBoxRecorder>();
  frame = theApp.GetFrame();
  EXPECT_TRUE(started);
  // Whatever ran before, the program starts with no map and no robot.
  EXPECT_FALSE(world().GetMap().IsLoaded());
  EXPECT_FALSE(world().GetRobot().IsLoaded());
  Pump(50);
}

// The frame closes as the user closes it; its object goes with the message boxes it
// installed, in the order they were installed. The world then ends as the program's end
// ends it, so the next test starts from what a fresh program starts with, on a new device.
TalvetFixture::~TalvetFixture() {
  boxes.reset();
  if (frame && frame->IsCreated()) frame->SendMessage(ui::WM_CLOSE);
  ui::Application::ProcessEvents();
  theApp.AdoptMainWnd(nullptr);
  theSimInterface->Release();
}

void TalvetFixture::Press(int qtKey) { ui_test::PressKey(&view(), qtKey); }
