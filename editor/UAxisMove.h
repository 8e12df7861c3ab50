#pragma once
#include <cstdint>

#include "editor/ScreenMap.h"
#include "geometry/Matrix.h"
#include "geometry/Model.h"
#include "geometry/OverlayBuffer.h"
#include "geometry/Vector3.h"
#include "platform/ui/Rect.h"

class TextureFont;

// The move gizmo of a view: three axis lines with cones and three corner handles for the
// coordinate planes, drawn in screen pixels at a point of the view as the view pictures the
// world around that point. Dragging one of its nine segments turns the mouse motion into a
// world step along one axis or within one plane that moves the point's picture with the mouse.
class UAxisMove {
 public:
  static constexpr int kSegments = 9;
  static constexpr int kPoints = 10;
  static constexpr int kNoAxis = 3;
  static constexpr uint32_t kHighlight = 0xFFFFFF00;
  static constexpr uint32_t kPlaneColour = 0x54FFFF00;

  UAxisMove();
  virtual ~UAxisMove();
  UAxisMove(const UAxisMove&) = delete;
  UAxisMove& operator=(const UAxisMove&) = delete;

  void Init(gfx::Device* device, int x, int y, int axisSize);
  // Places the gizmo at a screen point and recomputes it with the view's map at that point.
  void SetOrigin(float x, float y, const ScreenMap& map);
  void Update(const ScreenMap& map);
  void Render();
  // Starts a drag when the press hits a segment.
  bool OnLButtonDown(unsigned flags, int x, int y);
  // True when the move is a drag step (GetDelta then holds it); otherwise updates the hover.
  bool OnMouseMove(unsigned flags, int x, int y);
  void EndDrag() { dragSegment = -1; }
  // The world step of the last drag step.
  Vector3 GetDelta() const { return delta; }

  // The segment within 7 pixels nearest to the point (the lower one on a tie), or -1.
  int HitSegment(int x, int y) const;
  // Distance in pixels from p to the segment a-b.
  static float SegmentDistance(ui::Point p, ui::Point a, ui::Point b);

  // Read access for the view and checks.
  bool IsDragging() const { return dragSegment != -1; }
  bool IsPlaneHover() const { return planeHover; }
  uint32_t GetColour(int segment) const { return colour[segment]; }
  ui::Point GetPoint(int index) const { return points[index]; }
  ui::Point GetOrigin() const { return origin; }
  // Tests: sets the segment ends directly.
  void SetPoints(const ui::Point (&newPoints)[kPoints]);

 private:
  ui::Point Place(const Vector3& p) const;
  void WriteLines();
  void WritePlaneQuad();
  void DrawCone(Model& cone, ui::Point end, uint32_t axisColour, const char* label);
  // The world step along the axis, or within the plane of the two axes, whose picture is the
  // mouse motion (for one axis: the part of the motion along the axis's picture).
  Vector3 StepFor(int firstAxis, int secondAxis, ui::Point motion) const;
  // step[axis] = the step along the axis whose picture is the part of the motion (mx, my)
  // along the axis's picture; left alone when there is none.
  void AxisStep(int axis, double mx, double my, double step[3]) const;

  Vector3 delta{0, 0, 0};
  bool planeHover = false;
  int32_t planePartner = 0;
  int32_t planeSegment = 0;
  ui::Point base{0, 0};
  float size = 30;
  ui::Point origin{50, 300};
  ui::Point points[kPoints] = {};
  uint32_t colour[kSegments] = {};
  Model redCone;
  Model blueCone;
  Model greenCone;
  int32_t dragSegment = -1;
  ui::Point lastMouse{0, 0};
  Matrix transform;
  float pixelsPerUnit = 0;
  float depthGrowth[3] = {0, 0, 0};
  OverlayBuffer lineBuffer;
  OverlayBuffer quadBuffer;
  gfx::Device* device = nullptr;
  TextureFont* font = nullptr;
};
