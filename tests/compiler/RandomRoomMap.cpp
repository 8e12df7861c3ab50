#include "tests/compiler/RandomRoomMap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPitch = 40;  // room cell size, walls and tunnels included
constexpr float kWall = 4;    // the least gap between neighbouring rooms

}  // namespace

RandomRoomMap::RandomRoomMap(uint32_t seed) : random_(seed) {
  PlaceRooms();
  for (size_t r = 0; r < rooms_.size(); ++r) {
    scene.AddRoomWithDoors(rooms_[r][0], rooms_[r][1], doors_[r]);
    spaces_.push_back(rooms_[r]);
    AddObstacles(rooms_[r]);
  }
  Turn();
}

float RandomRoomMap::Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }

void RandomRoomMap::PlaceRooms() {
  const int nx = 1 + int(random_() % 3), ny = 1 + int(random_() % 3), nz = 1 + int(random_() % 2);
  for (int k = 0; k < nz; ++k) {
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        const float cell[3] = {kPitch * float(i), kPitch * float(j), kPitch * float(k)};
        Box room;
        for (int axis = 0; axis < 3; ++axis) {
          room[0][size_t(axis)] = cell[axis] + std::floor(Uniform(0, 6)) / 2;
          room[1][size_t(axis)] = cell[axis] + kPitch - kWall - std::floor(Uniform(0, 16)) / 2;
        }
        rooms_.push_back(room);
      }
    }
  }
  roomCount = int(rooms_.size());
  doors_.resize(rooms_.size());
  for (size_t r = 0; r < rooms_.size(); ++r) {
    const int i = int(r) % nx, j = int(r) / nx % ny, k = int(r) / (nx * ny);
    if (i + 1 < nx && random_() % 4 != 0) JoinNeighbours(r, r + 1, 0);
    if (j + 1 < ny && random_() % 4 != 0) JoinNeighbours(r, r + size_t(nx), 1);
    if (k + 1 < nz && random_() % 2 != 0) JoinNeighbours(r, r + size_t(nx * ny), 2);
  }
}

// A hole in the facing walls of rooms a (low) and b (high) along the axis, and the tunnel
// between them. The hole sits at a random place inside the overlap of the two walls; one
// time in three it leaves a strip a sixteenth wide beside it.
void RandomRoomMap::JoinNeighbours(size_t a, size_t b, int axis) {
  SceneBuilder::Door low{axis, 1, {}, {}}, high{axis, 0, {}, {}};
  for (int other = 0; other < 3; ++other) {
    if (other == axis) continue;
    const size_t o = size_t(other);
    const float lo = std::max(rooms_[a][0][o], rooms_[b][0][o]);
    const float hi = std::min(rooms_[a][1][o], rooms_[b][1][o]);
    const float width = std::min(hi - lo - 1, std::floor(Uniform(4, 20)) / 2);
    float start = lo + std::floor(Uniform(0.5f, hi - lo - width - 0.5f) * 4) / 4;
    if (random_() % 3 == 0) start = random_() % 2 ? lo + 0.0625f : hi - width - 0.0625f;
    low.lo[o] = high.lo[o] = start;
    low.hi[o] = high.hi[o] = start + width;
  }
  const size_t ax = size_t(axis);
  SceneBuilder::Point tunnelLo = low.lo, tunnelHi = low.hi;
  tunnelLo[ax] = rooms_[a][1][ax];
  tunnelHi[ax] = rooms_[b][0][ax];
  scene.AddTunnel(tunnelLo, tunnelHi, axis);
  spaces_.push_back({tunnelLo, tunnelHi});
  doors_[a].push_back(low);
  doors_[b].push_back(high);
}

// Up to two free-standing pillars and one thin partition, each clear of the walls and of
// each other.
void RandomRoomMap::AddObstacles(const Box& room) {
  const int pillars = int(random_() % 3);
  for (int n = 0; n <= pillars; ++n) {
    const bool partition = n == pillars;
    if (partition && random_() % 2) continue;
    Box box;
    const int thinAxis = int(random_() % 2);
    for (int axis = 0; axis < 3; ++axis) {
      const size_t a = size_t(axis);
      const float span = room[1][a] - room[0][a];
      float size = axis == 2 ? span - Uniform(0.5f, span / 2) : Uniform(1, span / 3);
      if (partition && axis == thinAxis) size = Uniform(0.125f, 0.5f);
      if (partition && axis != thinAxis && axis != 2) size = Uniform(span / 3, span - 4);
      box[0][a] = axis == 2 ? room[0][a] + Uniform(0.25f, span - size - 0.25f)
                            : room[0][a] + Uniform(1, span - size - 1);
      // On a grid of sixteenths, as an editor places them.
      box[0][a] = std::round(box[0][a] * 16) / 16;
      box[1][a] = box[0][a] + std::round(size * 16) / 16;
    }
    // Solids never overlap, as after a subtraction of brushes.
    if (!Overlaps(box, 0.5f)) AddBox(box);
  }
}

// The six outward faces of a solid box.
void RandomRoomMap::AddBox(const Box& box) {
  scene.AddBlock(box[0], box[1]);
  obstacles_.push_back(box);
}

void RandomRoomMap::Turn() {
  // A uniformly random rotation from a random unit quaternion, and an offset.
  std::normal_distribution<double> gauss;
  double q[4], length = 0;
  for (double& c : q) {
    c = gauss(random_);
    length += c * c;
  }
  for (double& c : q) c /= std::sqrt(length);
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  rotation_ = {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
  for (double& c : offset_) c = std::uniform_real_distribution<double>(-300, 300)(random_);
  for (BspFace& face : scene.faces) {
    for (int i = 0; i < face.vertexCount; ++i) {
      float* p = face.vertices[i].position;
      const std::array<double, 3> turned = TurnPoint({p[0], p[1], p[2]});
      for (int axis = 0; axis < 3; ++axis) p[axis] = float(turned[size_t(axis)]);
    }
  }
}

std::array<double, 3> RandomRoomMap::TurnPoint(const std::array<double, 3>& p) const {
  std::array<double, 3> out;
  for (size_t row = 0; row < 3; ++row) {
    out[row] = offset_[row] + rotation_[row][0] * p[0] + rotation_[row][1] * p[1] + rotation_[row][2] * p[2];
  }
  return out;
}

bool RandomRoomMap::Overlaps(const Box& other, float margin) const {
  for (const Box& box : obstacles_) {
    bool overlap = true;
    for (size_t a = 0; a < 3; ++a) overlap &= other[1][a] > box[0][a] - margin && other[0][a] < box[1][a] + margin;
    if (overlap) return true;
  }
  return false;
}

std::array<double, 3> RandomRoomMap::SamplePoint(double margin) {
  for (;;) {
    const Box& space = spaces_[random_() % spaces_.size()];
    SceneBuilder::Point p;
    for (size_t a = 0; a < 3; ++a) p[a] = Uniform(space[0][a] + float(margin), space[1][a] - float(margin));
    if (!Overlaps({p, p}, float(margin))) return TurnPoint({p[0], p[1], p[2]});
  }
}
