#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/gfx/PresentTarget.h"
#include "platform/gfx/SwapChain.h"

// A headless device for the geometry tests, with one swap chain of width x height bound as
// the render target together with the depth buffer; Present keeps the last image.
class GeometryDevice : public gfx::PresentTarget {
 public:
  GeometryDevice(uint32_t width = 64, uint32_t height = 64);
  ~GeometryDevice() override;
  GeometryDevice(const GeometryDevice&) = delete;
  GeometryDevice& operator=(const GeometryDevice&) = delete;

  gfx::Device* get() const { return device_; }
  gfx::Direct3D* d3d() const { return d3d_; }
  gfx::Device* operator->() const { return device_; }

  void Present();
  uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // Writes the last presented image as a PNG.
  bool SavePng(const std::string& path) const;

  void GetClientSize(uint32_t& width, uint32_t& height) const override;
  void PresentImage(uint32_t width, uint32_t height, const uint32_t* pixels) override;

 private:
  uint32_t width_, height_;
  gfx::Direct3D* d3d_ = nullptr;
  gfx::Device* device_ = nullptr;
  gfx::SwapChain* swapChain_ = nullptr;
  std::vector<uint32_t> pixels_;
};
