#pragma once
#include "geometry/Vector3.h"
#include "simulator/MeshBuffers.h"
#include "simulator/StepRamp.h"
#include "simulator/TreadWheel.h"

class BSPMap;
class Matrix;
class RecordReader;
namespace gfx {
class Device;
}

// One track of the robot: wheels in the robot's frame with a belt running round them, the
// belt's offset that moves with the track's speed, the drawing of wheels and belt links,
// and the ground contact that gives the robot its height and pitch. The right track is the
// left one mirrored across x = 0.
//
// The belt path is 2 x wheelCount segments: the arc on wheel k, then the straight span from
// wheel k to the next (the last wheel's next is wheel 0). It is computed whenever the wheels
// are set, so the offset always wraps by the length of the belt that is drawn.
class Tread {
 public:
  static constexpr int kMaxWheels = 100;
  static constexpr int kLinkCount = 20;
  static constexpr float kSpeed = 6.0f;
  static constexpr const char* kLinkModelPath = "c:\\Pelloq\\Sundral\\models\\tread.j";
  static constexpr const char* kWheelModelPath = "c:\\Pelloq\\Sundral\\models\\trackwheel.j";

  Tread() = default;
  virtual ~Tread() = default;
  Tread(const Tread&) = delete;
  Tread& operator=(const Tread&) = delete;

  // The tread block of the robot description: six parameters (the second is the belt
  // thickness, the fourth to sixth the link model's extents), a u16 wheel count and 38 bytes
  // per wheel. Wheels past the hundredth are read over and dropped. A short block fails the
  // reader and leaves the tread as it was.
  void Read(RecordReader& reader);
  // The same parameters and wheels as `left` with every centre's x negated.
  void CopyMirrored(const Tread& left);
  // Back to a tread without wheels, belt, ramps, pose or models, as constructed.
  void Clear();
  // The link and wheel models.
  void LoadMeshes();
  void ReleaseMeshes();

  // Chooses the front wheel and the wheels on the ground (within 0.5 of the lowest, which
  // they are lowered to) with their probes, then lays the belt path over the wheels.
  void ComputeExtremes();
  // +6, -6 or 0 by the sign of `direction`.
  void SetDirection(int direction);
  // Moves the links back by `distance` along the belt, wrapping by the belt's length.
  void AdvanceBelt(float distance);

  void ComputeBeltPath();
  // The point `distance` along the belt, in the robot's frame.
  Vector3 PointOnBelt(float distance) const;

  // Ground contact for one step, probed from the pose of the previous step: the two highest
  // grounded wheels over the floor (or a ramp) give the pitch and the height of the robot's
  // origin. False, with the pitch 0 and the height untouched, when fewer than two wheels
  // find ground.
  bool Ground(const BSPMap& map, float* height, float* newPitch);
  // Lays a ramp where the front wheel's probe finds the floor more than 0.8 higher or lower
  // than before, unless the tread is still within the square root of 10 of the last ramp.
  void UpdateStepRamps(const BSPMap& map, const Matrix& probePose);

  // The first live ramp that the segment crosses, oldest first.
  bool HitStepRamps(const Vector3& from, const Vector3& to, Vector3* hit) const;
  // Keeps the newest ramp, dropping the oldest when two are live already.
  void AddStepRamp(const StepRamp& ramp);
  int RampCount() const { return rampCount; }
  const StepRamp& Ramp(int age) const { return ramps[(rampStart + age) % 2]; }

  // Ramps, wheels and belt links; returns the link triangles drawn.
  int Render(gfx::Device* device);

  int WheelCount() const { return wheelCount; }
  const TreadWheel& Wheel(int k) const { return wheels[k]; }
  float TrackLength() const { return trackLength; }
  int FrontWheel() const { return frontWheel; }

  float beltOffset = 0;
  float speed = 0;
  // The pose copied from the robot (radians).
  float pitch = 0, heading = 0, roll = 0;
  Vector3 position;
  // Set when the robot is reset: the next ground probe takes the floor as it finds it.
  bool firstProbe = true;
  float frontGroundHeight = -1.0f;
  Vector3 lastRampPosition{-10000.0f, -10000.0f, -10000.0f};

 private:
  struct Parameters {
    float beltThickness = 1.0f;
    Vector3 linkSize;
  };
  void RenderRamps(gfx::Device* device) const;
  void RenderWheels(gfx::Device* device, const Matrix& pose);
  int RenderBelt(gfx::Device* device, const Matrix& pose) const;
  int SegmentAt(float distance) const;
  Matrix ProbePose() const;
  // The top of the solid that the probe from `top` down to `bottom` meets first.
  static bool FindGround(const BSPMap& map, const Vector3& top, const Vector3& bottom, Vector3* hit);
  static Vector3 FirstContact(const BSPMap& map, const Vector3& top, const Vector3& hit);

  int frontWheel = 0;
  StepRamp ramps[2];
  int rampStart = 0;
  int rampCount = 0;
  TreadWheel wheels[kMaxWheels];
  int wheelCount = 0;
  float segmentLength[2 * kMaxWheels] = {};
  float segmentEnd[2 * kMaxWheels] = {};
  float trackLength = 200.0f;
  Parameters parameters;
  MeshBuffers linkMesh;
  MeshBuffers wheelMesh;
};
