#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/Services.h"
#include "geometry/Vector3.h"
#include "tests/geometry/GeometryDevice.h"

// The editor's services as the scene tests see them: redraws, camera resets and status
// texts are counted, and a headless device with one 256 x 256 view is offered when asked
// for. Installed for its lifetime.
class TestServices : public Services {
 public:
  static constexpr uint32_t kSize = 256;

  explicit TestServices(bool withDevice);
  ~TestServices() override;

  gfx::Device* GetDevice() override { return view ? view->get() : nullptr; }
  void RenderAll() override { ++renders; }
  void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
  void ResetCameras() override { ++cameraResets; }

  // One frame seen from `eye` towards `at` (y up, 60-degree field), cleared to `clear`;
  // `draw` runs between BeginScene and EndScene. False when there is no device.
  bool Frame(const Vector3& eye, const Vector3& at, uint32_t clear, const std::function<void()>& draw);
  // A pixel of the last frame (0xAARRGGBB).
  uint32_t Pixel(int x, int y) const { return view->Pixel(x, y); }
  // Saves the last frame as a PNG in the test output folder.
  bool SavePng(const std::string& name) const;

  int renders = 0;
  int cameraResets = 0;
  std::vector<std::string> statusTexts;

 private:
  std::unique_ptr<GeometryDevice> view;
};
