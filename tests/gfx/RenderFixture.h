#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/Direct3D.h"
#include "platform/gfx/PresentTarget.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/SwapChain.h"

// The vertex formats most tests draw with.
struct ScreenVertex {  // 0x44
  float x, y, z, rhw;
  gfx::Color diffuse;
};

struct ScreenTexVertex {  // 0x144
  float x, y, z, rhw;
  gfx::Color diffuse;
  float u, v;
};

struct ColourVertex {  // 0x42
  float x, y, z;
  gfx::Color diffuse;
};

// A window stand-in that keeps the last presented image.
class CapturedWindow : public gfx::PresentTarget {
 public:
  CapturedWindow(uint32_t width, uint32_t height) : width_(width), height_(height) {}
  void GetClientSize(uint32_t& width, uint32_t& height) const override {
    width = width_;
    height = height_;
  }
  void PresentImage(uint32_t width, uint32_t height, const uint32_t* pixels) override;

  uint32_t Pixel(int x, int y) const { return pixels_[size_t(y) * imageWidth_ + x]; }
  uint32_t ImageWidth() const { return imageWidth_; }
  uint32_t ImageHeight() const { return imageHeight_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  int presents = 0;

 private:
  uint32_t width_, height_;
  uint32_t imageWidth_ = 0, imageHeight_ = 0;
  std::vector<uint32_t> pixels_;
};

// A device with one swap chain of a small window, bound as the render target together
// with the device's depth buffer. Frames are checked on the presented image with a small
// per-channel tolerance; a failing frame is saved as a PNG in the test output folder.
class RenderFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kWidth = 64;
  static constexpr uint32_t kHeight = 64;

  void SetUp() override;
  void TearDown() override;

  // Clears, runs draw between BeginScene and EndScene, presents.
  template <class F>
  void Frame(gfx::Color clear, F&& draw) {
    ASSERT_EQ(gfx::OK, device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, clear, 1.0f, 0));
    ASSERT_EQ(gfx::OK, device->BeginScene());
    draw();
    ASSERT_EQ(gfx::OK, device->EndScene());
    ASSERT_EQ(gfx::OK, swapChain->Present(nullptr, nullptr, nullptr, nullptr));
  }

  // Expects the presented pixel at (x, y) within tolerance of expected (0xRRGGBB).
  void ExpectPixel(int x, int y, uint32_t expected, int tolerance = 3);
  static bool Near(uint32_t a, uint32_t b, int tolerance);
  // A pre-transformed quad covering pixels x0..x1-1, y0..y1-1 (FVF 0x44, from user memory).
  void DrawScreenQuad(int x0, int y0, int x1, int y1, float z, gfx::Color colour);
  // The same in white with the whole of the stage 0 texture across it (FVF 0x144).
  void DrawTexturedQuad(int x0, int y0, int x1, int y1);
  // A managed texture whose texel (x, y) is texel(x, y) as 0xAARRGGBB, in format.
  template <class F>
  gfx::Texture* MakeTexture(uint32_t format, uint32_t width, uint32_t height, F&& texel) {
    std::vector<uint32_t> argb(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) argb[y * width + x] = texel(x, y);
    return MakeTextureFrom(format, width, height, argb);
  }
  gfx::Texture* MakeTextureFrom(uint32_t format, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);

  static gfx::Matrix Identity();

  gfx::Direct3D* d3d = nullptr;
  gfx::Device* device = nullptr;
  gfx::SwapChain* swapChain = nullptr;
  CapturedWindow window{kWidth, kHeight};
};

// Writes 0xAARRGGBB pixels as a PNG; false on failure.
bool SavePng(const std::string& path, uint32_t width, uint32_t height, const uint32_t* pixels);
