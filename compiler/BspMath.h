#pragma once
#include <cmath>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfxutil/MatrixMath.h"

// Small operations on the float[3] vectors of the compiler's records.
namespace bspmath {

inline float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void Sub(const float a[3], const float b[3], float out[3]) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}

// out = a x b; out may not alias a or b.
inline void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

inline float Length(const float v[3]) { return std::sqrt(Dot(v, v)); }

inline void Copy(const float from[3], float to[3]) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// Scales v to unit length (the utility library's Euclidean normalisation); the zero vector
// stays zero.
inline void Unit(float v[3]) {
  gfx::Vector3 in = {v[0], v[1], v[2]}, out;
  gfxutil::Vec3Normalize(&out, &in);
  v[0] = out.x;
  v[1] = out.y;
  v[2] = out.z;
}

}  // namespace bspmath
