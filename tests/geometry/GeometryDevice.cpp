/*
 * Builds a device whose own back buffer and depth buffer take the display's size, plus a width x
 * height swap chain that presents into this object as its present target. PresentImage copies each
 * presented frame into pixels_, which Pixel and SavePng then read. Each creation step runs only if
 * the one before it succeeded, and the destructor releases whatever exists in reverse order.
 */
#include "tests/geometry/GeometryDevice.h"

#include <png.h>

#include <cstdio>

#include "platform/gfx/Surface.h"
#include "tests/support/TestDevice.h"

GeometryDevice::GeometryDevice(uint32_t width, uint32_t height) : width_(width), height_(height) {
  d3d_ = gfx::Direct3D::Create(gfx::SDK_VERSION);
  if (!d3d_) return;
  // The device's own back buffer, and with it the shared depth buffer, has the display's
  // size, so every swap chain fits.
  device_ = testing_support::CreateDisplaySizedDevice(d3d_, this);
  if (!device_) return;
  swapChain_ = testing_support::CreateViewSwapChain(device_, this);
}

GeometryDevice::~GeometryDevice() {
  if (swapChain_) swapChain_->Release();
  if (device_) device_->Release();
  if (d3d_) d3d_->Release();
}

void GeometryDevice::Present() { swapChain_->Present(nullptr, nullptr, nullptr, nullptr); }

void GeometryDevice::GetClientSize(uint32_t& width, uint32_t& height) const {
  width = width_;
  height = height_;
}

void GeometryDevice::PresentImage(uint32_t width, uint32_t height, const uint32_t* pixels) {
  // Keeps width x height pixels, widening to size_t before multiplying so large sizes do not
  // overflow 32 bits.
  pixels_.assign(pixels, pixels + static_cast<size_t>(width) * height);
}

bool GeometryDevice::SavePng(const std::string& path) const {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width_;
  image.height = height_;
  image.format = PNG_FORMAT_BGRA;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels_.data(), 0, nullptr) != 0;
}
