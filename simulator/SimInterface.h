#pragma once

#include "geometry/Services.h"
#include "simulator/BSPMap.h"
#include "simulator/Robot.h"
#include "simulator/SimTextureManager.h"

// The simulator's world: the robot, the compiled map and the texture table, the device they
// draw with, and the count of triangles drawn in the current view's frame. It serves the
// lower code as its Services while it exists.
class SimInterface : public Services {
 public:
  SimInterface();
  ~SimInterface() override;
  SimInterface(const SimInterface&) = delete;
  SimInterface& operator=(const SimInterface&) = delete;

  gfx::Device* GetDevice() override { return device_; }
  void SetDevice(gfx::Device* device);

  // The compiled map from its fixed path.
  void LoadMap();

  Robot& GetRobot() { return robot_; }
  BSPMap& GetMap() { return map_; }
  SimTextureManager& GetTextures() { return textures_; }

  int GetPrimitiveCount() const { return primitiveCount_; }
  void ResetPrimitiveCount() { primitiveCount_ = 0; }
  // Adds drawn triangles to the frame's count of the world, when there is one.
  static void CountPrimitives(int triangles);

 private:
  int primitiveCount_ = 0;
  gfx::Device* device_ = nullptr;
  Robot robot_;
  BSPMap map_;
  SimTextureManager textures_;
};

// The simulator's world, or nullptr before it exists.
extern SimInterface* theSimInterface;
