#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/compiler/SceneBuilder.h"

// A seeded random map for visibility checks: a grid of rooms (one or two floors) of random
// sizes, neighbours joined by door tunnels at random places in the walls (some leaving strips
// only a sixteenth wide beside the hole), free-standing pillars and thin partitions standing
// on the floor; the whole map then turned by a random rotation and moved.
// The faces are in `scene`; the empty boxes (rooms and tunnels, before the turn) let callers
// sample points in empty space.
class RandomRoomMap {
 public:
  using Box = std::array<SceneBuilder::Point, 2>;  // lo, hi

  explicit RandomRoomMap(uint32_t seed);

  // A random point of empty space, at least `margin` inside a room or tunnel and outside
  // every pillar and partition, after the turn (in double).
  std::array<double, 3> SamplePoint(double margin);

  SceneBuilder scene;
  int roomCount = 0;

 private:
  void PlaceRooms();
  void JoinNeighbours(size_t a, size_t b, int axis);
  void AddObstacles(const Box& room);
  void AddBox(const Box& box);
  float Uniform(float lo, float hi);
  // True when the box comes within the margin of a pillar or partition.
  bool Overlaps(const Box& box, float margin) const;
  void Turn();
  std::array<double, 3> TurnPoint(const std::array<double, 3>& p) const;

  std::mt19937 random_;
  std::vector<Box> rooms_;
  std::vector<std::vector<SceneBuilder::Door>> doors_;  // per room
  std::vector<Box> spaces_;     // rooms and tunnels
  std::vector<Box> obstacles_;  // pillars and partitions
  std::array<std::array<double, 3>, 3> rotation_{};
  std::array<double, 3> offset_{};
};
