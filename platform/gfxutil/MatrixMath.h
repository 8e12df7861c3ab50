#pragma once
#include "platform/gfx/GfxTypes.h"

// Matrix and vector helpers of the device's convention: row vectors (a point is p * M),
// left-handed coordinates, depth 0..1. Each function writes `out` and returns it; `out` may be
// the same object as an input.
namespace gfxutil {

gfx::Matrix* MatrixIdentity(gfx::Matrix* out);
// a * b: with row vectors, a applies first.
gfx::Matrix* MatrixMultiply(gfx::Matrix* out, const gfx::Matrix* a, const gfx::Matrix* b);
gfx::Matrix* MatrixTranslation(gfx::Matrix* out, float x, float y, float z);
gfx::Matrix* MatrixScaling(gfx::Matrix* out, float x, float y, float z);
// Rotations by `angle` radians, clockwise when looking along the axis towards the origin.
gfx::Matrix* MatrixRotationX(gfx::Matrix* out, float angle);
gfx::Matrix* MatrixRotationY(gfx::Matrix* out, float angle);
gfx::Matrix* MatrixRotationZ(gfx::Matrix* out, float angle);
// A view matrix for an eye looking at `at`, with `up` giving the upward direction.
gfx::Matrix* MatrixLookAtLH(gfx::Matrix* out, const gfx::Vector3* eye, const gfx::Vector3* at,
                            const gfx::Vector3* up);
// A projection with vertical field of view `fovY` radians and aspect width / height.
gfx::Matrix* MatrixPerspectiveFovLH(gfx::Matrix* out, float fovY, float aspect, float zNear, float zFar);
// The inverse; nullptr (and `out` unchanged) when the matrix is singular. `determinant` may
// be nullptr.
gfx::Matrix* MatrixInverse(gfx::Matrix* out, float* determinant, const gfx::Matrix* m);

// (v, 1) * m, without dividing by w.
gfx::Vector4* Vec3Transform(gfx::Vector4* out, const gfx::Vector3* v, const gfx::Matrix* m);
// (v, 1) * m divided by its w.
gfx::Vector3* Vec3TransformCoord(gfx::Vector3* out, const gfx::Vector3* v, const gfx::Matrix* m);
// (v, 0) * m: a direction, untouched by translation.
gfx::Vector3* Vec3TransformNormal(gfx::Vector3* out, const gfx::Vector3* v, const gfx::Matrix* m);
gfx::Vector3* Vec3Cross(gfx::Vector3* out, const gfx::Vector3* a, const gfx::Vector3* b);
// Unit length (Euclidean); the zero vector stays zero.
gfx::Vector3* Vec3Normalize(gfx::Vector3* out, const gfx::Vector3* v);

// World space to the viewport: x and y in pixels (y grows downward), z in MinZ..MaxZ. A null
// matrix counts as the identity.
gfx::Vector3* Vec3Project(gfx::Vector3* out, const gfx::Vector3* v, const gfx::Viewport* viewport,
                          const gfx::Matrix* projection, const gfx::Matrix* view, const gfx::Matrix* world);

}  // namespace gfxutil
