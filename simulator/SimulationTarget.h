#pragma once

// What the simulation thread drives: the world that steps and renders, and where the
// statistics of each window go. Both are called on the simulation thread.
class SimulationTarget {
 public:
  virtual ~SimulationTarget() = default;
  // Advances the world by `seconds` and renders it.
  virtual void Step(float seconds) = 0;
  // The steps taken in the window just ended and the mean planned sleep per step.
  virtual void Publish(int stepsTaken, float utilisation) = 0;
};
