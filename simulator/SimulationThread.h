#pragma once
#include <atomic>
#include <functional>

#include "platform/ui/WorkerThread.h"
#include "simulator/PostedMessageBoxes.h"
#include "simulator/SimThreadParams.h"

class SimulationTarget;

// The thread that steps and renders the world 40 times a second, started and stopped from
// the user-interface thread. A stop waits until the loop has ended, so whatever follows (a
// load, a layout change, the exit) never overlaps a step, and a start never finds an earlier
// loop still running: there is at most one loop, always. While the object lives, message
// boxes raised on the thread are shown on the user-interface thread.
class SimulationThread {
 public:
  using SleepFunction = std::function<void(unsigned milliseconds)>;

  explicit SimulationThread(SimulationTarget& target, SleepFunction sleep = DefaultSleep());
  // Stops the loop and waits for it.
  ~SimulationThread();
  SimulationThread(const SimulationThread&) = delete;
  SimulationThread& operator=(const SimulationThread&) = delete;

  // Starts the loop when it is stopped, stops it when it runs.
  void ToggleSimulation();
  // Stops the loop when it runs.
  void PauseSimulation();
  // Starts the loop when it is stopped.
  void ResumeSimulation();
  bool IsRunning() const { return running_; }
  const SimThreadParams& Params() const { return params_; }

  // The loop: windows of params.windowSeconds with up to params.stepsPerWindow steps, each
  // step followed by a sleep of its share of the window's remaining time (at least 3 ms),
  // until `stop` is set. Times come from the high-resolution counter. Each window's end
  // publishes its step count and mean planned sleep; the first window publishes 0.
  static void Run(SimThreadParams& params, SimulationTarget& target, const std::atomic<bool>& stop,
                  const SleepFunction& sleep);

 private:
  static SleepFunction DefaultSleep();
  void Start();
  void Stop();

  SimulationTarget& target_;
  SleepFunction sleep_;
  SimThreadParams params_;
  PostedMessageBoxes messages_;
  ui::WorkerThread worker_;
  // Only the user-interface thread reads and writes it.
  bool running_ = false;
};
