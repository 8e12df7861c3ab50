#pragma once
#include <string>

#include "simulator/RouteFollower.h"
#include "simulator/RouteWaypoint.h"
#include "simulator/MeshBuffers.h"

class RecordReader;

// The robot's route: the waypoints of the compiled map, a black ribbon along them, a marker
// model at each, and the follower that steers toward a point ahead on the route. The route
// is a closed loop: after the last waypoint the follower heads for the first.
class Route {
 public:
  static constexpr int kMaxWaypoints = 100;
  static constexpr float kRibbonHalfWidth = 4.0f;

  Route() = default;
  virtual ~Route() = default;
  Route(const Route&) = delete;
  Route& operator=(const Route&) = delete;

  // One waypoint record body; false (and nothing entered) when it is damaged. An index
  // above 99 is dropped.
  bool LoadWayPoint(RecordReader& reader);
  // Forgets every waypoint, the follower's progress and the marker model, before another map is
  // read.
  void Clear();
  // The ribbon's corners, the follower's points and the marker mesh.
  void BuildRibbon();
  void Render();
  // The robot's pose: heading in radians, 0 along +z.
  void SetRobotPose(float x, float z, float headingRadians);
  float GetHeadingError() { return follower_.GetHeadingError(); }

  int GetCount() const { return count_; }
  const RouteWaypoint& GetWaypoint(int index) const { return waypoints_[index]; }
  const char* GetMarkerModelPath() const { return markerModelPath_; }
  RouteFollower& GetFollower() { return follower_; }

 private:
  void BuildMarker();
  void RenderMarkers();
  void RenderRibbon();

  RouteWaypoint waypoints_[kMaxWaypoints];
  char markerModelPath_[200] = {};
  int count_ = 0;
  float markerScale_[3] = {};
  int markerTexture_ = 0;
  MeshBuffers marker_;
  bool showMarkers_ = true;
  RouteFollower follower_;
};
