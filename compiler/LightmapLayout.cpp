/*
 * Maps a convex polygon onto a square light map by dropping the axis its normal leans along most
 * and taking the vertex box on the two remaining axes as the 0 to 1 range. The box's corners are
 * lifted back onto the polygon's plane so that texels can be sampled in world space. The
 * constructor fixes the axis, plane offset, box and three corners. Project then gives vertex
 * coordinates, Sample gives the world point for a map position, and the two Bake passes fill a
 * locked texture through a lighting callback.
 */
#include "compiler/LightmapLayout.h"

#include <cmath>
#include <cstring>

namespace {

float Component(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

uint32_t* Row(uint8_t* bits, int pitch, int row) { return reinterpret_cast<uint32_t*>(bits + size_t(row) * size_t(pitch)); }

// The vector with the given components on the projection axis and the two others: u runs
// along `uAxis`, v along `vAxis`.
Vector3 Compose(int axis, float onAxis, int uAxis, float u, int vAxis, float v) {
  float c[3];
  c[axis] = onAxis;
  c[uAxis] = u;
  c[vAxis] = v;
  return Vector3(c[0], c[1], c[2]);
}

}  // namespace

LightmapLayout::LightmapLayout(const std::vector<Vector3>& positions, const Vector3& normal)
    : axis_(ChooseAxis(normal)), normal_(normal) {
  // d_ makes normal . p + d_ zero for points on the plane; with no positions it stays 0 and the
  // box stays inverted.
  if (!positions.empty()) d_ = -Dot(normal, positions[0]);
  for (const Vector3& p : positions) {
    if (p.x < min_.x) min_.x = p.x;
    if (p.y < min_.y) min_.y = p.y;
    if (p.z < min_.z) min_.z = p.z;
    if (p.x > max_.x) max_.x = p.x;
    if (p.y > max_.y) max_.y = p.y;
    if (p.z > max_.z) max_.z = p.z;
  }
  // Corner c0 and the ends of its u and v edges, on the plane.
  switch (axis_) {
    case 0:
      corners_[0] = Compose(0, Solve(max_.y, min_.z), 1, max_.y, 2, min_.z);
      corners_[1] = Compose(0, Solve(max_.y, max_.z), 1, max_.y, 2, max_.z);
      corners_[2] = Compose(0, Solve(min_.y, min_.z), 1, min_.y, 2, min_.z);
      break;
    case 1:
      corners_[0] = Compose(1, Solve(min_.x, min_.z), 0, min_.x, 2, min_.z);
      corners_[1] = Compose(1, Solve(max_.x, min_.z), 0, max_.x, 2, min_.z);
      corners_[2] = Compose(1, Solve(min_.x, max_.z), 0, min_.x, 2, max_.z);
      break;
    default:
      corners_[0] = Compose(2, Solve(min_.x, max_.y), 0, min_.x, 1, max_.y);
      corners_[1] = Compose(2, Solve(max_.x, max_.y), 0, max_.x, 1, max_.y);
      corners_[2] = Compose(2, Solve(min_.x, min_.y), 0, min_.x, 1, min_.y);
      break;
  }
}

int LightmapLayout::ChooseAxis(const Vector3& n) {
  const float a[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
  // Example: normal (1, 1, 0) ties x and y, so neither strict test passes and z is tried; its
  // component is 0, so the fallback takes the first largest, x. Normal (1, 1, 1) keeps z.
  int axis = 2;
  if (a[0] > a[1] && a[0] > a[2]) {
    axis = 0;
  } else if (a[1] > a[2] && a[0] < a[1]) {
    axis = 1;
  }
  if (a[axis] > 0) return axis;  // false for zero and for not-a-number
  int largest = 0;
  for (int i = 1; i < 3; ++i) {
    if (a[i] > a[largest]) largest = i;
  }
  return largest;
}

float LightmapLayout::Solve(float a, float b) const {
  // a and b are the coordinates on the two other axes, in x, y, z order.
  const int first = axis_ == 0 ? 1 : 0;
  const int second = axis_ == 2 ? 1 : 2;
  // Example: the plane z = 5 has normal (0, 0, 1) and d_ -5, so on axis z Solve gives -(0 + 0 - 5)
  // / 1 = 5 for any a and b; a zero divisor gives a non-finite value, returned as 0.
  const float value = -(Component(normal_, first) * a + Component(normal_, second) * b + d_) / Component(normal_, axis_);
  return std::isfinite(value) ? std::trunc(value) : 0.0f;
}

float LightmapLayout::Coordinate(const Vector3& p, int axis) const {
  const float extent = Component(max_, axis) - Component(min_, axis);
  // Written as !(extent > 0) so that zero, negative (the untouched box of an empty polygon) and
  // not-a-number extents all give 0.
  if (!(extent > 0)) return 0;
  return (Component(p, axis) - Component(min_, axis)) / extent;
}

void LightmapLayout::Project(const Vector3& p, float* u, float* v) const {
  // A side of zero extent gives 0, also where the coordinate is otherwise 1 - t.
  auto flipped = [&](int axis) {
    const float extent = Component(max_, axis) - Component(min_, axis);
    return extent > 0 ? 1 - Coordinate(p, axis) : 0.0f;
  };
  switch (axis_) {
    case 0:
      *u = Coordinate(p, 2);
      *v = flipped(1);
      break;
    case 1:
      *u = Coordinate(p, 0);
      *v = Coordinate(p, 2);
      break;
    default:
      *u = Coordinate(p, 0);
      *v = flipped(1);
      break;
  }
}

Vector3 LightmapLayout::Sample(float a, float b) const {
  const Vector3 e1 = corners_[1] - corners_[0];
  const Vector3 e2 = corners_[2] - corners_[0];
  return corners_[0] + e1 * a + e2 * b;
}

void LightmapLayout::BakeFace(uint8_t* bits, int pitch, int size, const LightFunction& light) const {
  // Interior texels are sampled at k / (size - 2): with size 16 there are 14 steps and a runs from
  // 0 to 13/14.
  const float steps = float(size - 2);
  for (int j = 0; j <= size - 3; ++j) {
    uint32_t* row = Row(bits, pitch, j + 1);
    for (int k = 0; k <= size - 3; ++k) row[k + 1] = light(Sample(float(k) / steps, float(j) / steps));
  }
  // The blurs touch only rows and columns 2 to size - 3, so the copied border and the ring next to
  // it keep their unblurred values.
  CopyBorders(bits, pitch, size);
  const int32_t kernel[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  Blur(pitch, bits, size, size, kernel, 9);
  Blur(pitch, bits, size, size, kernel, 9);
}

void LightmapLayout::BakeBrush(uint8_t* bits, int pitch, int size, const LightFunction& light) const {
  for (int j = 0; j < size; ++j) {
    uint32_t* row = Row(bits, pitch, j);
    for (int k = 0; k < size; ++k) row[k] = light(Sample(float(k) / float(size), float(j) / float(size)));
  }
}

void LightmapLayout::CopyBorders(uint8_t* bits, int pitch, int size) {
  const size_t rowBytes = sizeof(uint32_t) * size_t(size);
  // Rows are copied before columns, so each corner texel ends up with its diagonal interior
  // neighbour: (0, 0) gets the value of (1, 1).
  std::memcpy(Row(bits, pitch, 0), Row(bits, pitch, 1), rowBytes);
  std::memcpy(Row(bits, pitch, size - 1), Row(bits, pitch, size - 2), rowBytes);
  for (int i = 0; i < size; ++i) {
    uint32_t* row = Row(bits, pitch, i);
    row[0] = row[1];
    row[size - 1] = row[size - 2];
  }
}

void LightmapLayout::Blur(int pitch, uint8_t* bits, int width, int height, const int32_t kernel[9], int32_t divisor) {
  for (int i = 2; i <= height - 3; ++i) {
    for (int j = 2; j <= width - 3; ++j) {
      int32_t sum[3] = {0, 0, 0};
      for (int di = -1; di <= 1; ++di) {
        const uint32_t* row = Row(bits, pitch, i + di);
        for (int dj = -1; dj <= 1; ++dj) {
          const uint32_t texel = row[j + dj];
          const int32_t weight = kernel[(di + 1) * 3 + (dj + 1)];
          for (int c = 0; c < 3; ++c) sum[c] += weight * int32_t((texel >> (16 - 8 * c)) & 0xFF);
        }
      }
      uint32_t result = 0xFF000000u;
      for (int c = 0; c < 3; ++c) result |= (uint32_t(sum[c] / divisor) & 0xFF) << (16 - 8 * c);
      Row(bits, pitch, i)[j] = result;
    }
  }
}
