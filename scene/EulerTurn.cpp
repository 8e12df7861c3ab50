#include "scene/EulerTurn.h"

#include <cmath>

namespace {

// Below this cosine of the y angle, the x and z axes coincide to within float rounding: the
// matrix differs from its locked form by about the cosine, and the separate x and z angles,
// read from entries scaled by the cosine, would be rounding noise.
constexpr double kLockedCosine = 1e-7;

}  // namespace

// Rx(x) x Ry(y) x Rz(z) multiplied out, with the sines and cosines of the three angles.
EulerTurn EulerTurn::FromAngles(const Vector3& angles) {
  const double sa = std::sin(static_cast<double>(angles.x)), ca = std::cos(static_cast<double>(angles.x));
  const double sb = std::sin(static_cast<double>(angles.y)), cb = std::cos(static_cast<double>(angles.y));
  const double sc = std::sin(static_cast<double>(angles.z)), cc = std::cos(static_cast<double>(angles.z));
  EulerTurn t;
  t.m[0][0] = cb * cc;
  t.m[0][1] = cb * sc;
  t.m[0][2] = -sb;
  t.m[1][0] = sa * sb * cc - ca * sc;
  t.m[1][1] = sa * sb * sc + ca * cc;
  t.m[1][2] = sa * cb;
  t.m[2][0] = ca * sb * cc + sa * sc;
  t.m[2][1] = ca * sb * sc - sa * cc;
  t.m[2][2] = ca * cb;
  return t;
}

EulerTurn EulerTurn::Then(const EulerTurn& next) const {
  EulerTurn t;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      t.m[r][c] = m[r][0] * next.m[0][c] + m[r][1] * next.m[1][c] + m[r][2] * next.m[2][c];
    }
  }
  return t;
}

namespace {

// The angle plus whole turns that lies within a half turn of `near`.
double Nearest(double angle, double near) {
  return angle + 2 * M_PI * std::round((near - angle) / (2 * M_PI));
}

struct Angles3 {
  double x, y, z;

  Angles3 NearestTo(const Vector3& near) const { return {Nearest(x, near.x), Nearest(y, near.y), Nearest(z, near.z)}; }
  double DistanceTo(const Vector3& near) const {
    return std::abs(x - near.x) + std::abs(y - near.y) + std::abs(z - near.z);
  }
  Vector3 ToFloats() const { return Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)); }
};

}  // namespace

// Row 0 is (cos y cos z, cos y sin z, -sin y) and column 2 (-sin y, sin x cos y, cos x cos y).
// Every turn but a locked one has two sets of angles: (x, y, z) and (x + pi, pi - y, z + pi).
// Locked (sin y = s = +-1), row 1 is (s sin(x - s z), cos(x - s z), 0).
Vector3 EulerTurn::Angles(const Vector3& near) const {
  const double cosY = std::hypot(m[0][0], m[0][1]);
  const double y = std::atan2(-m[0][2], cosY);
  if (cosY < kLockedCosine) {
    const double s = m[0][2] < 0 ? 1.0 : -1.0;
    const double z = near.z;
    return Angles3{std::atan2(s * m[1][0], m[1][1]) + s * z, y, z}.NearestTo(near).ToFloats();
  }
  const double x = std::atan2(m[1][2], m[2][2]), z = std::atan2(m[0][1], m[0][0]);
  const Angles3 first = Angles3{x, y, z}.NearestTo(near);
  const Angles3 second = Angles3{x + M_PI, M_PI - y, z + M_PI}.NearestTo(near);
  return (second.DistanceTo(near) < first.DistanceTo(near) ? second : first).ToFloats();
}

Vector3 EulerTurn::Turn(const Vector3& p) const {
  const double x = p.x, y = p.y, z = p.z;
  return Vector3(static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0]),
                 static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1]),
                 static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2]));
}
