#pragma once
#include <cstdint>

#include "scene/EntityObject.h"

// A point of the robot's route: an entity that stands in the class-wide table at its index,
// is named after it, and draws a flat ribbon from the previous waypoint to itself in the
// path colour that all waypoints share. Saved as record 8.
class WayPointObject : public EntityObject {
 public:
  static constexpr int kMaxWayPoints = 100;

  // A vertex of the ribbon (format XYZ | DIFFUSE | TEX1, 24 bytes).
  struct RibbonVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
  };

  WayPointObject();
  // Leaves the table: the waypoints after it move down one index and are renamed.
  ~WayPointObject() override;

  void Save(RecordWriter& out) override;
  // Reads the record; a damaged record is refused.
  bool Load(RecordReader& in) override;
  // After Load, when the waypoint enters the scene: takes its place in the table at the saved
  // index (an index of 100 or more is not entered), and the record's path colour becomes the
  // colour of all waypoints.
  void EnterTableAsLoaded();
  // The marker model, then the ribbon from the previous waypoint.
  void Render(void** vertexCursor, int* triangleCount) override;
  // Until the waypoint is first drawn its ribbon corners follow its position.
  void SetPosition(Vector3 v, bool relative) override;
  void ShowProperties(bool show) override;
  void OnPropertyChanged(int zero, const char* text, int row) override;

  // Enters the waypoint at the end of the table; a full table shows a warning on the status
  // line and leaves the waypoint out, with index 100.
  void Register();

  // The ribbon from `previous` to `position`: four vertices (two triangles), or six (four
  // triangles) closing the wedge to the next segment's start corners when `nextCorners` is
  // given. `corners` receives this segment's start corners. Returns the triangle count.
  static int BuildRibbon(const Vector3& previous, const Vector3& position, int pathWidth,
                         const Vector3* nextCorners, uint32_t colour, RibbonVertex out[6], Vector3 corners[2]);
  // o: half the ribbon's width, across the segment from `previous` to `position` in the
  // horizontal plane; the ribbon's corners are each end's position + o and - o.
  static Vector3 SideOffset(const Vector3& previous, const Vector3& position, int pathWidth);

  int GetIndex() const { return index; }
  const Vector3* GetCorners() const { return corners; }

  static WayPointObject* wayPointTable[kMaxWayPoints];
  static int32_t wayPointCount;
  static uint32_t pathColour;

 private:
  bool InTable() const;
  // The previous waypoint's position and, when this one is not the last, the next segment's
  // start corners (hasNext); false when there is no previous waypoint to draw from.
  bool Neighbours(Vector3* previous, Vector3 nextCorners[2], bool* hasNext) const;

  int32_t index = -1;
  // The path colour the record held.
  uint32_t loadedColour = 0;
  int32_t pathWidth = 8;
  int32_t redRow = -1, blueRow = -1, greenRow = -1;
  Vector3 corners[2];
  bool cornersDrawn = false;
};
