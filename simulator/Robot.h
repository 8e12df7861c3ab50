#pragma once

#include "geometry/Vector3.h"
#include "simulator/Route.h"
#include "simulator/SimObject.h"

class RecordReader;

// The simulated robot: a world object that follows the map's route from the map's starting
// point.
class Robot : public SimObject {
 public:
  Robot();
  ~Robot() override;

  // A waypoint record of the map, for the route.
  bool LoadWayPoint(RecordReader& reader) { return route.LoadWayPoint(reader); }
  // Forgets the route of an earlier map.
  void ClearRoute() { route.Clear(); }
  void SetStartPosition(const Vector3& position);
  Vector3 GetStartPosition() const { return Vector3(startPosition[0], startPosition[1], startPosition[2]); }
  Route& GetRoute() { return route; }

 protected:
  Route route;
  float startPosition[3] = {};
};
