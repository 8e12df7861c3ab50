#pragma once
#include <cstdint>
#include <vector>

#include "bench/BenchScene.h"

namespace bench {

// The same frame as DeviceRenderer written straight against OpenGL, as the baseline: one
// hand-written program for two lights and two texture stages, frame buffer objects for the
// views and the render target, and the pixels read back.
class RawGlRenderer {
 public:
  explicit RawGlRenderer(const Scene& scene);
  ~RawGlRenderer();
  bool Ready() const { return ready_; }
  void Frame();
  // The draw-heavy frame in view 0, each polygon streamed into a buffer and drawn on its
  // own; returns the number of draw calls.
  int PolygonFrame();

 private:
  bool CreateContext();
  void CreateProgram();
  void CreateResources();
  void BeginView(uint32_t colour, uint32_t width, uint32_t height, const gfx::Matrix& view);
  void DrawScene(uint32_t colour, uint32_t width, uint32_t height, const gfx::Matrix& view);
  void CreatePolygonStream();
  void ReadView();
  void SetUniforms(const gfx::Matrix& view);

  const Scene& scene_;
  bool ready_ = false;
  void* display_ = nullptr;
  void* context_ = nullptr;
  uint32_t program_ = 0, vertexArray_ = 0, buffers_[2] = {}, framebuffer_ = 0, depth_ = 0;
  uint32_t textures_[2] = {}, views_[kViews] = {}, target_ = 0;
  uint32_t streamArray_ = 0, streamBuffer_ = 0;
  std::vector<ModelVertex> polygons_;
  std::vector<uint32_t> pixels_, windowImage_, targetPixels_;
  uint32_t checksum_ = 0;
};

}  // namespace bench
