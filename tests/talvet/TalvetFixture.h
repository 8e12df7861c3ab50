#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "platform/ui/Messages.h"
#include "simulator/CMainFrame.h"
#include "simulator/CTalvetApp.h"
#include "simulator/SimInterface.h"
#include "simulator/SimR3DWindow.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/ui/UiTestSupport.h"

// The real simulator program, started headless over a drives root holding the sample data,
// as main starts it. The frame is closed and freed at the end of each test.
class TalvetFixture : public ::testing::Test {
 protected:
  TalvetFixture();
  ~TalvetFixture() override;

  CSimChildView& view() { return frame->GetView(); }
  SimInterface& world() { return *theSimInterface; }
  SimR3DWindow* View(int index) { return world().GetView(index); }
  // A key pressed and released as the keyboard sends it (a letter, a digit or Qt's key code).
  void Press(int qtKey);
  // A key-down with this virtual-key code, and the Ctrl and Shift held with it (MK_CONTROL,
  // MK_SHIFT), as the pre-translation hands it over.
  bool KeyDown(unsigned vk, unsigned keyState = 0) { return view().OnKey({ui::WM_KEYDOWN, &view(), vk, 1, keyState}); }
  bool KeyUp(unsigned vk) { return view().OnKey({ui::WM_KEYUP, &view(), vk, 1}); }
  // Runs the event loop for the given time.
  static void Pump(int milliseconds) { ui_test::Pump(milliseconds); }

  CMainFrame* frame = nullptr;
  std::unique_ptr<testing_support::MessageBoxRecorder> boxes;
};
