#include "simulator/Robot.h"

#include <cmath>

#include "geometry/RecordCursor.h"
#include "geometry/RecordReader.h"
#include "geometry/Services.h"
#include "platform/gfx/Device.h"
#include "platform/sys/File.h"
#include "platform/sys/MessageBox.h"
#include "simulator/SimInterface.h"
#include "simulator/SimMatrix.h"

namespace {

// The description is read whole; one of this size or more is refused.
constexpr size_t kMaxFileSize = 500000;
constexpr size_t kHeadSize = 6;
constexpr uint16_t kAttachmentRecord = 9;
// The robot starts turned half round from its description.
constexpr float kHalfTurn = 3.1415f;
constexpr float kTurn = 6.283f;
// A heading error beyond this many degrees turns on the spot.
constexpr float kTurnThreshold = 15.0f;
constexpr float kTurnFactor = 0.0625f;

// The tilt across the robot from its treads' heights over the distance between them, twice
// the left tread's x. The ratio carries the side the left tread is on, so a level floor
// gives no roll for a left tread on either side; treads on the middle line give none.
float Roll(float heightLeft, float heightRight, float leftX) {
  if (leftX == 0) return 0;
  return static_cast<float>(std::atan(double(heightLeft - heightRight) / (2.0 * leftX)));
}

}  // namespace

Robot::Robot() { hullVisible = 1; }

Robot::~Robot() = default;

void Robot::SetStartPosition(const Vector3& position) {
  startPosition[0] = position.x;
  startPosition[1] = position.y;
  startPosition[2] = position.z;
}

void Robot::SetPose(const Vector3& p, float pitch, float heading, float roll) {
  position[0] = p.x;
  position[1] = p.y;
  position[2] = p.z;
  rotation[0] = pitch;
  rotation[1] = heading;
  rotation[2] = roll;
  SettleTreads();
}

void Robot::Unload() {
  Clear();
  left.Clear();
  right.Clear();
  for (RobotAttachment& attachment : attachments) attachment = RobotAttachment();
  attachmentCount = 0;
  attachmentMesh.Release();
  loaded = false;
}

void Robot::LoadModel() {
  Unload();
  sys::File* file = sys::fopen(kPath, "rb");
  if (!file) {
    sys::MessageBox(kMissing);
    return;
  }
  std::vector<char> bytes(kMaxFileSize);
  const size_t size = sys::fread(bytes.data(), 1, bytes.size(), file);
  sys::fclose(file);
  if (size >= kMaxFileSize) {
    sys::MessageBox("error 23");
    return;
  }
  bytes.resize(size);
  // The whole description is checked before the body model it names is opened, so that a
  // damaged file, whose path is as damaged as the rest, gets only the message saying so.
  if (!Parse(bytes, false)) {
    Unload();
    sys::MessageBox(kDamaged);
    return;
  }
  Unload();
  Parse(bytes, true);
  left.LoadMeshes();
  right.LoadMeshes();
  // One model, the first attachment's, is drawn for every attachment.
  if (attachmentCount > 0) {
    attachmentMesh.Load(attachments[0].modelPath, "CriticalFailure on tread load vb 1",
                        "CriticalFailure on load index buffer in tread 2");
  }
  loaded = true;
  route.BuildRibbon();
  Reset();
}

// Head, pose, body model, hull, tread, then records up to the closing tag. Every part must
// be whole; anything cut short or overrunning the file refuses the file. The body model's
// path is read over, or its model loaded when `withBody`.
bool Robot::Parse(const std::vector<char>& file, bool withBody) {
  if (file.size() < kHeadSize) return false;
  RecordReader reader(file.data() + kHeadSize, file.size() - kHeadSize);
  ReadPose(reader);
  for (int i = 0; i < 3; ++i) {
    modelRotation[i] = rotation[i];
    modelPosition[i] = position[i];
    modelScale[i] = scale[i];
  }
  LoadJModel(reader, withBody);
  if (!reader.Ok() || !ReadHull(reader)) return false;
  left.Read(reader);
  if (!reader.Ok()) return false;
  right.CopyMirrored(left);
  rotation[1] += kHalfTurn;
  RecordCursor cursor(file.data(), file.size(), kHeadSize + reader.Consumed());
  RecordCursor::Record record;
  while (cursor.Next(&record)) {
    if (record.type == RecordCursor::kBareTag) return true;
    if (record.type != kAttachmentRecord) continue;
    RecordReader body = record.Reader();
    ReadAttachment(body);
    if (!body.Ok()) return false;
  }
  return false;
}

// Attachments past the tenth are read over and dropped.
void Robot::ReadAttachment(RecordReader& reader) {
  RobotAttachment attachment;
  attachment.Read(reader);
  if (reader.Ok() && attachmentCount < kMaxAttachments) attachments[attachmentCount++] = attachment;
}

void Robot::Reset() {
  for (Tread* tread : {&left, &right}) tread->position = GetStartPosition();
  position[0] = startPosition[0];
  position[1] = startPosition[1];
  position[2] = startPosition[2];
  Simulate(0);
  left.firstProbe = right.firstProbe = true;
}

int Robot::OnDriveKey(int key) {
  int leftDirection, rightDirection;
  switch (key) {
    case kLeft: leftDirection = -1, rightDirection = 1; break;
    case kUp: leftDirection = rightDirection = 1; break;
    case kRight: leftDirection = 1, rightDirection = -1; break;
    case kDown: leftDirection = rightDirection = -1; break;
    case kInsert: leftDirection = rightDirection = 0; break;
    default: return key;
  }
  if (loaded) {
    left.SetDirection(leftDirection);
    right.SetDirection(rightDirection);
  }
  return 0;
}

void Robot::Steer() {
  route.SetRobotPose(position[0], position[2], rotation[1]);
  const float error = route.GetHeadingError();
  const int leftDirection = error > kTurnThreshold ? -1 : 1;
  const int rightDirection = error < -kTurnThreshold ? -1 : 1;
  left.SetDirection(leftDirection);
  right.SetDirection(rightDirection);
}

bool Robot::HullInSolid() const {
  if (!map_) return false;
  for (const Vector3& point : worldPoints) {
    if (map_->IsPointInSolid(point)) return true;
  }
  return false;
}

void Robot::SettleTreads() {
  for (Tread* tread : {&left, &right}) {
    tread->pitch = rotation[0];
    tread->heading = rotation[1];
    tread->roll = rotation[2];
    tread->position = GetPosition();
  }
}

// The treads probe the ground from where they stood after the previous step; the robot
// moves along its new heading with its old pitch. A tread that finds no ground leaves the
// height to the other, and the height stays when neither finds any.
void Robot::Simulate(float seconds) {
  if (!loaded) return;
  Steer();
  const float l = left.speed * seconds, r = right.speed * seconds;
  const Vector3 oldPosition = GetPosition();
  const Vector3 oldRotation = GetRotation();
  left.AdvanceBelt(l);
  right.AdvanceBelt(r);
  rotation[1] += (l - r) * kTurnFactor;
  const Vector3 move =
      Vector3(0, 0, (l + r) * 0.5f).Transform(SimMatrix::RotationY(rotation[1]) * SimMatrix::RotationX(-rotation[0]));
  position[0] += move.x;
  position[1] += move.y;
  position[2] += move.z;
  float heightLeft = 0, heightRight = 0, pitchLeft = 0, pitchRight = 0;
  const bool groundLeft = map_ && left.Ground(*map_, &heightLeft, &pitchLeft);
  const bool groundRight = map_ && right.Ground(*map_, &heightRight, &pitchRight);
  if (Blocked(oldPosition, oldRotation)) return;
  rotation[0] = (pitchLeft + pitchRight) * 0.5f;
  if (groundLeft && groundRight) {
    position[1] = (heightLeft + heightRight) * 0.5f;
    rotation[2] = Roll(heightLeft, heightRight, left.Wheel(0).centre.x);
  } else if (groundLeft || groundRight) {
    position[1] = groundLeft ? heightLeft : heightRight;
  }
  if (rotation[1] > kTurn) rotation[1] -= kTurn;
  if (rotation[1] < 0) rotation[1] += kTurn;
  // Settled lower or tilted, the hull must still be clear: a robot left in solid space could
  // never move again.
  if (Blocked(oldPosition, oldRotation)) return;
  SettleTreads();
}

// When the hull at the current pose is in solid space, the pose before the step comes back
// exactly; the treads keep theirs and their belts' moves.
bool Robot::Blocked(const Vector3& oldPosition, const Vector3& oldRotation) {
  UpdateWorld();
  if (!HullInSolid()) return false;
  position[0] = oldPosition.x;
  position[1] = oldPosition.y;
  position[2] = oldPosition.z;
  rotation[0] = oldRotation.x;
  rotation[1] = oldRotation.y;
  rotation[2] = oldRotation.z;
  UpdateWorld();
  return true;
}

bool Robot::GetAttachmentPose(int n, Vector3* where, Vector3* turn) const {
  if (n < 0 || n >= attachmentCount) return false;
  const RobotAttachment& a = attachments[n];
  *where = a.position.Transform(WorldMatrix());
  *turn = GetRotation() + a.rotation;
  return true;
}

int Robot::NextAttachment(int n) const { return n + 1 < attachmentCount ? n + 1 : 0; }

void Robot::Render() {
  if (!loaded) return;
  gfx::Device* device = Services::Get().GetDevice();
  if (!device) return;
  SimInterface::CountPrimitives(left.Render(device) + right.Render(device));
  SimObject::Render();
  if (showRoute) route.Render();
  if (drawAttachments) SimInterface::CountPrimitives(DrawAttachments(device));
}

int Robot::DrawAttachments(gfx::Device* device) {
  if (!attachmentMesh.Ready()) return 0;
  gfx::Matrix saved;
  device->GetTransform(gfx::TS_WORLD, &saved);
  attachmentMesh.Bind(device);
  const Matrix robotPose = WorldMatrix();
  int drawn = 0;
  for (int n = 0; n < attachmentCount; ++n) {
    const RobotAttachment& a = attachments[n];
    const Matrix world = SimMatrix::Scaling(a.scale) * SimMatrix::RotationX(a.rotation.x) *
                         SimMatrix::RotationY(a.rotation.y) * SimMatrix::RotationZ(a.rotation.z) *
                         SimMatrix::Translation(a.position) * robotPose;
    const gfx::Matrix deviceWorld = world.ToDevice();
    device->SetTransform(gfx::TS_WORLD, &deviceWorld);
    drawn += attachmentMesh.DrawMeshes(device);
  }
  device->SetTransform(gfx::TS_WORLD, &saved);
  device->SetTexture(0, nullptr);
  return drawn;
}
