#include "simulator/SimulationThread.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/sys/Clock.h"
#include "simulator/SimulationTarget.h"

namespace {

constexpr unsigned kMinimumSleep = 3;

double SecondsSince(int64_t counter, double frequency) {
  return double(sys::QueryPerformanceCounter() - counter) / frequency;
}

}  // namespace

SimulationThread::SimulationThread(SimulationTarget& target, SleepFunction sleep)
    : target_(target), sleep_(std::move(sleep)) {}

SimulationThread::~SimulationThread() { Stop(); }

SimulationThread::SleepFunction SimulationThread::DefaultSleep() {
  return [](unsigned milliseconds) { sys::Sleep(milliseconds); };
}

void SimulationThread::ToggleSimulation() {
  if (running_) {
    Stop();
  } else {
    Start();
  }
}

void SimulationThread::PauseSimulation() { Stop(); }

void SimulationThread::ResumeSimulation() {
  if (!running_) Start();
}

void SimulationThread::Start() {
  params_.windowSeconds = 1.0;
  params_.stepsDone = 0;
  // Every stop has joined its thread, so the worker always takes a new body. The loop runs
  // time-critical, as high as the system lets it, so that its steps keep their times while
  // the user-interface thread draws and the machine is busy; its pause of at least 3 ms a
  // step leaves the other threads their time.
  running_ = worker_.Start([this](const std::atomic<bool>& stop) { Run(params_, target_, stop, sleep_); },
                           ui::THREAD_PRIORITY_TIME_CRITICAL);
}

void SimulationThread::Stop() {
  if (!running_) return;
  worker_.RequestStop();
  params_.stepsDone = 0;
  // The step under way finishes first; nothing that follows may overlap it.
  worker_.Join(std::numeric_limits<unsigned>::max());
  running_ = false;
}

// The time step of each step runs from the end of the step before the previous one to the
// start of this one, about two step periods; the first two steps of a window measure from
// the previous window's last step and from the window's start.
void SimulationThread::Run(SimThreadParams& params, SimulationTarget& target, const std::atomic<bool>& stop,
                           const SleepFunction& sleep) {
  const double window = params.windowSeconds;
  const int steps = params.stepsPerWindow;
  const double frequency = double(sys::QueryPerformanceFrequency());
  std::vector<double> plannedSleep(static_cast<size_t>(std::max(steps, 1)));
  double remaining = 0, busy = 0, previousEnd = window, stepBase = 0;
  int done = 0, left = steps + 1;
  int64_t windowStart = 0;
  while (!stop) {
    if (remaining <= 0) {
      double slept = 0;
      for (int k = 0; k < done; ++k) slept += plannedSleep[k];
      target.Publish(done, static_cast<float>(slept / steps));
      params.stepsDone = done;
      done = 0;
      left = steps + 1;
      busy = 0;
      const double overrun = previousEnd - window;
      stepBase = overrun <= 0 ? overrun : 0;
      previousEnd = 0;
      windowStart = sys::QueryPerformanceCounter();
    }
    const int64_t stepCounter = sys::QueryPerformanceCounter();
    const double start = double(stepCounter - windowStart) / frequency;
    target.Step(static_cast<float>(start - stepBase));
    stepBase = previousEnd;
    ++done;
    --left;
    busy += SecondsSince(stepCounter, frequency);
    const double end = SecondsSince(windowStart, frequency);
    remaining = window - end;
    previousEnd = end;
    double share;
    if (left == 1) {
      // The last step of the window sleeps away what is left of it.
      share = remaining;
      remaining = -0.1;
    } else {
      share = (remaining - (busy / done) * left) / left;
    }
    plannedSleep[done - 1] = share;
    sleep(std::max(kMinimumSleep, share > 0 ? static_cast<unsigned>(share * 1000) : 0u));
  }
}
