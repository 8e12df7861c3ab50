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
  Pump(50);
}

// The frame closes as the user closes it; its object goes with the message boxes it
// installed, in the order they were installed.
TalvetFixture::~TalvetFixture() {
  boxes.reset();
  if (frame && frame->IsCreated()) frame->SendMessage(ui::WM_CLOSE);
  ui::Application::ProcessEvents();
  theApp.AdoptMainWnd(nullptr);
}

void TalvetFixture::Press(int qtKey) { ui_test::PressKey(&view(), qtKey); }
