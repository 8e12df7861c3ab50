#pragma once
#include <cstdint>

#include "geometry/OverlayBuffer.h"
#include "geometry/Matrix.h"
#include "platform/ui/Rect.h"

class TextureFont;

// The axis triad in a corner of a view: three labelled lines that show the camera's
// orientation, drawn in screen pixels.
class UAxisDisplay {
 public:
  UAxisDisplay() = default;
  virtual ~UAxisDisplay();
  UAxisDisplay(const UAxisDisplay&) = delete;
  UAxisDisplay& operator=(const UAxisDisplay&) = delete;

  void Init(gfx::Device* device, int x, int y, int sizeArgument);
  void SetOrigin(int x, int y) { origin = {x, y}; }
  void Update(const Matrix& view);
  void Render();

  ui::Point GetOrigin() const { return origin; }
  ui::Point GetEnd(int axis) const { return ends[axis]; }

 private:
  float length = 30;
  ui::Point origin{50, 300};
  ui::Point ends[3] = {};
  int32_t size = 0;
  Matrix transform;
  OverlayBuffer vertexBuffer;
  gfx::Device* device = nullptr;
  TextureFont* font = nullptr;
};
