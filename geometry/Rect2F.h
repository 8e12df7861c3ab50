#pragma once

// A rectangle of the plane in floats; y grows downward, so top is the smaller y.
struct Rect2F {
  Rect2F() = default;
  Rect2F(int left, int top, int right, int bottom)
      : top(static_cast<float>(top)),
        bottom(static_cast<float>(bottom)),
        left(static_cast<float>(left)),
        right(static_cast<float>(right)) {}

  float top = 0, bottom = 0, left = 0, right = 0;
};
