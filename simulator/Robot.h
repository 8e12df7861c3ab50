#pragma once
#include <vector>

#include "geometry/Vector3.h"
#include "simulator/MeshBuffers.h"
#include "simulator/Route.h"
#include "simulator/RobotAttachment.h"
#include "simulator/SimObject.h"
#include "simulator/Tread.h"

class BSPMap;
class RecordReader;
namespace gfx {
class Device;
}

// The simulated robot on two tracks: its body, hull, treads and attachments come from the
// robot description "Model.mod". Every step it steers along the map's route, moves the
// belts, moves itself, settles on the floor from the treads' ground contact and undoes the
// move when its hull would enter solid space. Its attachments are drawn and are the robot
// camera's eyes. Angles are radians: pitch about x, heading about y (0 along +z), roll
// about z.
class Robot : public SimObject {
 public:
  static constexpr const char* kPath = "c:\\Pelloq\\Talvet\\Model.mod";
  static constexpr const char* kDamaged =
      "The robot description c:\\Pelloq\\Talvet\\Model.mod is damaged; no robot was loaded.";
  static constexpr const char* kMissing =
      "The robot description c:\\Pelloq\\Talvet\\Model.mod could not be opened; no robot was loaded.";
  static constexpr int kMaxAttachments = 10;
  // Virtual keys that drive the robot by hand until the next step steers again.
  enum DriveKey { kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D };

  Robot();
  ~Robot() override;

  // The map whose floor the robot stands on and whose solid space blocks it; none: the robot
  // neither finds ground nor meets walls.
  void SetMap(const BSPMap* map) { map_ = map; }

  // Reads the description from its fixed path, then builds the route's ribbon and resets.
  // A missing or damaged file is reported once, naming it; either way the robot is left
  // unloaded and empty.
  void LoadModel();
  // One step of `seconds`; nothing until loaded.
  void Simulate(float seconds) override;
  // Back to the map's starting point, settled on the floor.
  void Reset();
  void Render() override;
  // The arrow keys and Insert set the tracks' directions; any other key is handed back.
  int OnDriveKey(int key);

  // Where attachment n is in the world and how it is turned; false for no such attachment.
  bool GetAttachmentPose(int n, Vector3* position, Vector3* rotation) const;
  // The attachment after n, wrapping to 0; 0 when there are none.
  int NextAttachment(int n) const;
  void SetDrawAttachments(bool draw) { drawAttachments = draw; }

  // A waypoint record of the map, for the route.
  bool LoadWayPoint(RecordReader& reader) { return route.LoadWayPoint(reader); }
  // Forgets the route of an earlier map.
  void ClearRoute() { route.Clear(); }
  void SetStartPosition(const Vector3& position);
  Vector3 GetStartPosition() const { return Vector3(startPosition[0], startPosition[1], startPosition[2]); }
  Route& GetRoute() { return route; }

  // Everything the description fills, emptied before every load and after a failed one.
  void Unload();
  bool IsLoaded() const { return loaded; }
  int AttachmentCount() const { return attachmentCount; }
  const RobotAttachment& Attachment(int n) const { return attachments[n]; }
  Tread& Left() { return left; }
  Tread& Right() { return right; }
  // Pose for the views and tests.
  void SetPose(const Vector3& position, float pitch, float heading, float roll);

 protected:
  Route route;
  float startPosition[3] = {};

 private:
  bool Parse(const std::vector<char>& file, bool withBody);
  void ReadAttachment(RecordReader& reader);
  bool HullInSolid() const;
  bool Blocked(const Vector3& oldPosition, const Vector3& oldRotation);
  void Steer();
  void SettleTreads();
  int DrawAttachments(gfx::Device* device);

  RobotAttachment attachments[kMaxAttachments];
  int attachmentCount = 0;
  MeshBuffers attachmentMesh;
  Tread left;
  Tread right;
  bool drawAttachments = true;
  bool showRoute = true;
  bool loaded = false;
  const BSPMap* map_ = nullptr;
};
