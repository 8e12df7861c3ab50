#pragma once
#include <cstddef>

#include "geometry/Vector3.h"

class RecordReader;

// Something mounted on the robot (a camera): where it sits in the robot's frame, how it is
// turned against the robot, its size and its model. The robot draws it and the robot camera
// looks from it.
class RobotAttachment {
 public:
  static constexpr size_t kPathSize = 200;

  // An attachment record's body: the common scene-record body (name, rotation, position,
  // scale, three floats and six bytes) and the model path, cut to its field. A damaged body
  // fails the reader.
  void Read(RecordReader& reader);

  Vector3 position;
  // Radians, added to the robot's pitch, heading and roll.
  Vector3 rotation;
  Vector3 scale{1, 1, 1};
  char modelPath[kPathSize] = {};
};
