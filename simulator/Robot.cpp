#include "simulator/Robot.h"

Robot::Robot() { hullVisible = 1; }

Robot::~Robot() = default;

void Robot::SetStartPosition(const Vector3& position) {
  startPosition[0] = position.x;
  startPosition[1] = position.y;
  startPosition[2] = position.z;
}
