/*
 * Plain pixel geometry: points, sizes and half-open rectangles whose right and bottom edges lie
 * outside, so width and height are simple differences.
 */
#pragma once

namespace ui {

// A point in pixels.
struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// A size in pixels.
struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

// A rectangle by its edges; right and bottom lie just outside it.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr Rect() = default;
  constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr Point TopLeft() const { return {left, top}; }
  // Inverted edges count as empty too, e.g. {5, 0, 3, 10}.
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(Point p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  constexpr bool Intersects(const Rect& o) const {
    // Strict comparisons, so {0,0,10,10} and {10,0,20,10}, which share only the edge x = 10, do
    // not intersect.
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  constexpr void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  // Returns a moved copy and leaves this one as it is, unlike Offset.
  constexpr Rect Offsetted(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool operator==(const Rect&) const = default;
};

}  // namespace ui
