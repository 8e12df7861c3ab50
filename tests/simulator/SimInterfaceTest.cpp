#include "simulator/SimInterface.h"

#include <gtest/gtest.h>

#include "tests/simulator/RobotWorld.h"

// A world whose device could not be made has no views: drawing, maximising and restoring,
// the camera keys, mouse moves, resizing and Import Map all do nothing harmful.
TEST(SimInterfaceTest, WithoutDeviceOrViewsEveryCommandIsHarmless) {
  RobotWorld robotWorld;
  SimInterface& world = robotWorld.world;
  ASSERT_EQ(nullptr, world.GetDevice());
  EXPECT_TRUE(world.IsMaximised());
  world.RenderAll();
  world.Maximise(false);
  EXPECT_FALSE(world.IsMaximised());
  world.RenderAll();
  world.Maximise(true);
  world.ToggleHeadlights();
  world.ResetCameras();
  world.SetActiveView(2);
  EXPECT_TRUE(world.IsActiveView(2));
  EXPECT_FALSE(world.ForwardMouseMove(1, 0, {5, 5}));
  world.OnViewResized(0, {100, 100});
  world.Relayout();
  world.LoadMap();
  EXPECT_TRUE(world.GetRobot().IsLoaded());
  world.Step(0.025f);
  for (int i = 0; i < SimInterface::kViews; ++i) EXPECT_EQ(nullptr, world.GetView(i));
  EXPECT_TRUE(robotWorld.boxes.texts().empty());
}

// A box's modal loop paints, and painting takes the world lock: a box raised under the lock,
// by a load or a step, is shown once the lock is released, in the order raised.
TEST(SimInterfaceTest, BoxesRaisedUnderTheWorldLockAreShownWhenItIsReleased) {
  RobotWorld robotWorld;
  SimInterface& world = robotWorld.world;
  {
    const SimInterface::WorldLock lock = world.LockWorld();
    sys::MessageBox("first");
    sys::MessageBox("second");
    EXPECT_TRUE(robotWorld.boxes.texts().empty());
  }
  EXPECT_EQ(robotWorld.boxes.texts(), (std::vector<std::string>{"first", "second"}));
}
