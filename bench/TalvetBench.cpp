// Times the simulator's step as the simulation thread runs it: one Robot::Simulate plus the
// rendering of the views, over the sample map and robot, in the program's start state (Robot
// Cam alone, with its filters) and with all four views; and the robot camera's filter chain
// alone. The real program is started headless on a drives root holding the sample data.
// Prints medians of 200 iterations. Run by hand.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Application.h"
#include "simulator/CMainFrame.h"
#include "simulator/CTalvetApp.h"
#include "simulator/SimInterface.h"
#include "simulator/SimR3DWindow.h"

namespace {

constexpr int kIterations = 200;

double MedianMilliseconds(const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < kIterations; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + kIterations / 2, times.end());
  return times[kIterations / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path drives = std::filesystem::temp_directory_path() / "talvet-bench-drives";
  std::filesystem::remove_all(drives);
  std::filesystem::copy(PROJECT_ASSETS_DIR, drives, std::filesystem::copy_options::recursive);
  setenv("PELLOQ_DRIVES", drives.c_str(), 1);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!theApp.Start(argc, argv)) return 1;
  ui::Application::ProcessEvents();
  CMainFrame* frame = theApp.GetFrame();
  SimInterface& world = *theSimInterface;
  if (!frame || !world.GetDevice()) {
    std::printf("no device\n");
    return 1;
  }
  frame->ChooseMenuItem(CSimChildView::kImportMap);
  const auto step = [&world] { world.Step(0.025f); };

  std::printf("step, Robot Cam alone with filters: %.2f ms\n", MedianMilliseconds(step));
  world.Maximise(false);
  frame->GetView().PauseSimulation();
  ui::Application::ProcessEvents();
  std::printf("step, four views:                   %.2f ms\n", MedianMilliseconds(step));

  std::vector<uint32_t> picture(SimR3DWindow::kCameraSize * SimR3DWindow::kCameraSize);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  const gfx::LockedRect locked{SimR3DWindow::kCameraSize * 4, picture.data()};
  SimR3DWindow* camera = world.GetView(0);
  std::printf("filter chain alone:                 %.2f ms\n",
              MedianMilliseconds([&] { camera->FilterCameraPicture(locked); }));
  frame->SendMessage(ui::WM_CLOSE);
  ui::Application::ProcessEvents();
  std::filesystem::remove_all(drives);
  return 0;
}
