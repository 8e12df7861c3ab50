#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/Vector3.h"
#include "platform/gfx/PresentTarget.h"
#include "scene/BrushPolygon.h"

class CSGObject;
class LightObject;
class ModelObject;
namespace gfx {
class Device;
}

// Scene objects for the compiler's tests and benchmark, put straight into the editor's
// octree, which owns them from then on. Each answers null when the octree refuses it.
namespace scene_objects {

// A window stand-in that keeps the last presented image.
class Window : public gfx::PresentTarget {
 public:
  void GetClientSize(uint32_t& width, uint32_t& height) const override;
  void PresentImage(uint32_t width, uint32_t height, const uint32_t* pixels) override;
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
};

// The program's one device (made on first use; null when none can be had) and its window.
gfx::Device* SharedDevice();
Window& SharedWindow();
// Clears a 320 x 240 view of the shared window, sets an identity world, a camera at `eye`
// looking at `at` and a perspective, turns lighting and blending off, calls draw inside the
// scene and answers the presented window (unchanged when no swap chain can be had).
const Window& DrawView(gfx::Device* device, const Vector3& eye, const Vector3& at, const std::function<void()>& draw);

// A brush holding the polygons as they are (world and local alike).
CSGObject* AddBrush(const std::vector<BrushPolygon>& polygons, bool constructed);
// A light with a small box model, at the position.
LightObject* AddLight(const Vector3& position, int type, uint32_t colour);
// A model object whose box model spans min..max.
ModelObject* AddModel(const Vector3& min, const Vector3& max);

}  // namespace scene_objects
