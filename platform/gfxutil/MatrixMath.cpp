/*
 * Plain 4 x 4 matrix and 3-vector functions with no shared state, in row-vector form where a point
 * is p * M, so translation lives in the bottom row. Results are built in temporaries or copied
 * inputs before `out` is written, which lets `out` alias an input. MatrixLookAtLH and
 * MatrixPerspectiveFovLH build view and projection matrices, and Vec3Project chains world, view
 * and projection to reach viewport pixels.
 */
#include "platform/gfxutil/MatrixMath.h"

#include <cmath>
#include <initializer_list>

namespace gfxutil {
namespace {

// Arguments come row by row: a..d form the first row and m..p the last.
gfx::Matrix Rows(float a, float b, float c, float d, float e, float f, float g, float h, float i, float j, float k,
                 float l, float m, float n, float o, float p) {
  return gfx::Matrix{{{a, b, c, d}, {e, f, g, h}, {i, j, k, l}, {m, n, o, p}}};
}

float Dot(const gfx::Vector3& a, const gfx::Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

gfx::Vector3 Minus(const gfx::Vector3& a, const gfx::Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The 3 x 3 minor of m without row r and column c.
float Minor(const gfx::Matrix& m, int r, int c) {
  float s[3][3];
  // Copies the nine entries outside row r and column c into s, in order.
  for (int i = 0, si = 0; i < 4; ++i) {
    if (i == r) continue;
    for (int j = 0, sj = 0; j < 4; ++j) {
      if (j != c) s[si][sj++] = m.m[i][j];
    }
    ++si;
  }
  // The 3 x 3 determinant, expanded along the first row of s.
  return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) - s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
         s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

}  // namespace

gfx::Matrix* MatrixIdentity(gfx::Matrix* out) {
  *out = Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

gfx::Matrix* MatrixMultiply(gfx::Matrix* out, const gfx::Matrix* a, const gfx::Matrix* b) {
  // The product is built in a temporary, so `out` may be `a` or `b`.
  gfx::Matrix product;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      product.m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] +
                        a->m[r][3] * b->m[3][c];
    }
  }
  *out = product;
  return out;
}

// The offsets go in the bottom row, which a row vector (x, y, z, 1) picks up.
gfx::Matrix* MatrixTranslation(gfx::Matrix* out, float x, float y, float z) {
  *out = Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
  return out;
}

gfx::Matrix* MatrixScaling(gfx::Matrix* out, float x, float y, float z) {
  *out = Rows(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
  return out;
}

// With p * M, y' = y*c - z*s and z' = y*s + z*c, so angle pi/2 takes (0, 1, 0) to (0, 0, 1).
gfx::Matrix* MatrixRotationX(gfx::Matrix* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  *out = Rows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return out;
}

gfx::Matrix* MatrixRotationY(gfx::Matrix* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  *out = Rows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return out;
}

gfx::Matrix* MatrixRotationZ(gfx::Matrix* out, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  *out = Rows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

gfx::Matrix* MatrixLookAtLH(gfx::Matrix* out, const gfx::Vector3* eye, const gfx::Vector3* at,
                            const gfx::Vector3* up) {
  // The z axis points from the eye to the target. x = up × z and y = z × x complete the frame; an
  // `up` parallel to the view gives a zero x axis.
  gfx::Vector3 zAxis = Minus(*at, *eye), xAxis, yAxis;
  Vec3Normalize(&zAxis, &zAxis);
  Vec3Normalize(&xAxis, Vec3Cross(&xAxis, up, &zAxis));
  // The bottom row holds minus the eye's projection on each axis, so the eye maps to the origin.
  Vec3Cross(&yAxis, &zAxis, &xAxis);
  *out = Rows(xAxis.x, yAxis.x, zAxis.x, 0, xAxis.y, yAxis.y, zAxis.y, 0, xAxis.z, yAxis.z, zAxis.z, 0,
              -Dot(xAxis, *eye), -Dot(yAxis, *eye), -Dot(zAxis, *eye), 1);
  return out;
}

gfx::Matrix* MatrixPerspectiveFovLH(gfx::Matrix* out, float fovY, float aspect, float zNear, float zFar) {
  // fovY = pi/2 gives yScale 1; aspect 2 then gives xScale 0.5.
  float yScale = 1.0f / std::tan(fovY / 2);
  float xScale = yScale / aspect;
  // With near 1 and far 101, depth is 1.01. View z = 1 gives (1.01 - 1.01) / 1 = 0 and z = 101
  // gives (101 * 1.01 - 1.01) / 101 = 1. The 1 in row 2, column 3 copies z into w for that divide.
  float depth = zFar / (zFar - zNear);
  *out = Rows(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -zNear * depth, 0);
  return out;
}

gfx::Matrix* MatrixInverse(gfx::Matrix* out, float* determinant, const gfx::Matrix* m) {
  gfx::Matrix cofactors;
  for (int r = 0; r < 4; ++r) {
    // Each cofactor is the minor with the checkerboard sign (-1)^(r+c).
    for (int c = 0; c < 4; ++c) cofactors.m[r][c] = ((r + c) % 2 ? -1.0f : 1.0f) * Minor(*m, r, c);
  }
  // The determinant, expanded along row 0 with the cofactors already computed.
  float det = m->m[0][0] * cofactors.m[0][0] + m->m[0][1] * cofactors.m[0][1] + m->m[0][2] * cofactors.m[0][2] +
              m->m[0][3] * cofactors.m[0][3];
  if (determinant != nullptr) *determinant = det;
  // Only an exact zero counts as singular. `out` has not been written at this point.
  if (det == 0.0f) return nullptr;
  for (int r = 0; r < 4; ++r) {
    // The inverse is the transposed cofactor matrix divided by det. The cofactors are held apart,
    // so `out` may be `m`.
    for (int c = 0; c < 4; ++c) out->m[r][c] = cofactors.m[c][r] / det;
  }
  return out;
}

gfx::Vector4* Vec3Transform(gfx::Vector4* out, const gfx::Vector3* v, const gfx::Matrix* m) {
  const auto& a = m->m;
  // v is copied first, so its value is read before `out` is written.
  gfx::Vector3 p = *v;
  *out = {p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0] + a[3][0], p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1] + a[3][1],
          p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2] + a[3][2], p.x * a[0][3] + p.y * a[1][3] + p.z * a[2][3] + a[3][3]};
  return out;
}

gfx::Vector3* Vec3TransformCoord(gfx::Vector3* out, const gfx::Vector3* v, const gfx::Matrix* m) {
  gfx::Vector4 h;
  Vec3Transform(&h, v, m);
  *out = {h.x / h.w, h.y / h.w, h.z / h.w};
  return out;
}

gfx::Vector3* Vec3TransformNormal(gfx::Vector3* out, const gfx::Vector3* v, const gfx::Matrix* m) {
  const auto& a = m->m;
  // The bottom row of m is left out, so translation has no effect on a direction.
  gfx::Vector3 p = *v;
  *out = {p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0], p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1],
          p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2]};
  return out;
}

// The whole result is formed before the assignment, so `out` may be `a` or `b`.
gfx::Vector3* Vec3Cross(gfx::Vector3* out, const gfx::Vector3* a, const gfx::Vector3* b) {
  *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  return out;
}

gfx::Vector3* Vec3Normalize(gfx::Vector3* out, const gfx::Vector3* v) {
  float length = std::sqrt(Dot(*v, *v));
  *out = length > 0.0f ? gfx::Vector3{v->x / length, v->y / length, v->z / length} : gfx::Vector3{0, 0, 0};
  return out;
}

gfx::Vector3* Vec3Project(gfx::Vector3* out, const gfx::Vector3* v, const gfx::Viewport* viewport,
                          const gfx::Matrix* projection, const gfx::Matrix* view, const gfx::Matrix* world) {
  gfx::Matrix all;
  MatrixIdentity(&all);
  // Row vectors apply left to right: world, then view, then projection. A null matrix is skipped.
  for (const gfx::Matrix* m : {world, view, projection}) {
    if (m != nullptr) MatrixMultiply(&all, &all, m);
  }
  gfx::Vector3 p;
  // Maps device x from -1..1 onto X..X+Width and flips y, so +1 lands on Y. With X 0 and Width
  // 640, x = 0 lands on 320.
  Vec3TransformCoord(&p, v, &all);
  *out = {viewport->X + (1.0f + p.x) * viewport->Width / 2.0f, viewport->Y + (1.0f - p.y) * viewport->Height / 2.0f,
          viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ)};
  return out;
}

}  // namespace gfxutil
