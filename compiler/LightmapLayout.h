#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/Vector3.h"

// How a 16 x 16 light map lies on a convex polygon: the axis the polygon is projected along,
// the box of its vertices, the light-map coordinates of each vertex and the rectangle on the
// polygon's plane that the texels sample. Also the texel passes that fill a map from a
// lighting function.
class LightmapLayout {
 public:
  // The colour that reaches a point, 0xFF000000 | R << 16 | G << 8 | B.
  using LightFunction = std::function<uint32_t(const Vector3& point)>;

  // positions: the polygon's vertices; normal: its normal (any length).
  LightmapLayout(const std::vector<Vector3>& positions, const Vector3& normal);

  // 0 (x), 1 (y) or 2 (z): x when |n.x| is greater than both others, else y when |n.y| is
  // greater than |n.z| and |n.x|, else z; when the chosen component is zero or not a number,
  // the largest component's axis.
  static int ChooseAxis(const Vector3& normal);
  int Axis() const { return axis_; }

  // The projected coordinates of a point, 0 to 1 over the box; 0 along a side of zero extent.
  void Project(const Vector3& p, float* u, float* v) const;
  // The point c0 + a e1 + b e2 of the sampled rectangle.
  Vector3 Sample(float a, float b) const;
  Vector3 Corner(int i) const { return corners_[i]; }

  // A compiled face's map: texels of rows and columns 1 to size - 2 sampled over the
  // rectangle, the borders copied outward, then two 3 x 3 box blurs. pitch in bytes.
  void BakeFace(uint8_t* bits, int pitch, int size, const LightFunction& light) const;
  // A brush polygon's map: every texel (j, k) sampled at (k / size, j / size); no borders,
  // no blur.
  void BakeBrush(uint8_t* bits, int pitch, int size, const LightFunction& light) const;

  // Row 1 over row 0 and row size - 2 over row size - 1, then in every row column 1 over
  // column 0 and column size - 2 over column size - 1.
  static void CopyBorders(uint8_t* bits, int pitch, int size);
  // Filters texels of rows and columns 2 to height - 3 in place, left to right and top to
  // bottom, with a 3 x 3 kernel and an integer divisor; alpha becomes 0xFF.
  static void Blur(int pitch, uint8_t* bits, int width, int height, const int32_t kernel[9], int32_t divisor);

 private:
  float Coordinate(const Vector3& p, int axis) const;
  // The projection-axis coordinate of the plane point with the two other coordinates given,
  // truncated to a whole number; 0 where it cannot be solved.
  float Solve(float a, float b) const;

  int axis_ = 2;
  Vector3 normal_;
  float d_ = 0;
  Vector3 min_{1e8f, 1e8f, 1e8f};
  Vector3 max_{-1e8f, -1e8f, -1e8f};
  Vector3 corners_[3];
};
