#pragma once

// A point of the plane in floats.
struct Point2F {
  Point2F() = default;
  Point2F(int x, int y) { Set(x, y); }
  void Set(int x, int y) {
    this->x = static_cast<float>(x);
    this->y = static_cast<float>(y);
  }

  float x = 0, y = 0;
};
