#pragma once
#include <cstdint>
#include <vector>

#include "bench/BenchScene.h"
#include "platform/gfx/PresentTarget.h"

namespace gfx {
class Device;
class Direct3D;
class IndexBuffer;
class Surface;
class SwapChain;
class Texture;
class VertexBuffer;
}  // namespace gfx

namespace bench {

// The benchmark frame through the device: four views presented to windows that copy the
// image, and a render target copied and locked.
class DeviceRenderer {
 public:
  explicit DeviceRenderer(const Scene& scene);
  ~DeviceRenderer();
  bool Ready() const { return device_ != nullptr; }
  void Frame();
  // The draw-heavy frame in view 0; returns the number of draw calls.
  int PolygonFrame();

 private:
  class Window : public gfx::PresentTarget {
   public:
    void GetClientSize(uint32_t& width, uint32_t& height) const override;
    void PresentImage(uint32_t width, uint32_t height, const uint32_t* pixels) override;
    std::vector<uint32_t> image;
  };

  void CreateResources();
  void DrawScene(const gfx::Matrix& view);
  void SetSceneState(const gfx::Matrix& view);

  const Scene& scene_;
  gfx::Direct3D* d3d_ = nullptr;
  gfx::Device* device_ = nullptr;
  Window windows_[kViews];
  gfx::SwapChain* chains_[kViews] = {};
  gfx::Surface* backBuffers_[kViews] = {};
  gfx::Surface* depth_ = nullptr;
  gfx::VertexBuffer* vertices_ = nullptr;
  gfx::IndexBuffer* indices_ = nullptr;
  gfx::Texture* base_ = nullptr;
  gfx::Texture* lightMap_ = nullptr;
  gfx::Texture* target_ = nullptr;
  gfx::Texture* copy_ = nullptr;
  gfx::Surface* targetSurface_ = nullptr;
  gfx::Surface* copySurface_ = nullptr;
  std::vector<ModelVertex> polygons_;
  uint32_t checksum_ = 0;
};

}  // namespace bench
