/*
 * Installs the test services and draws single frames on the headless device. The constructor
 * installs the object before any device exists, and the destructor uninstalls it. Frame sets the
 * camera, clears the target, runs the caller's drawing inside a scene and presents it. SavePng
 * writes what was last presented.
 */
#include "tests/scene/TestServices.h"

#include "platform/gfx/GfxConstants.h"
#include "platform/gfxutil/MatrixMath.h"

TestServices::TestServices(bool withDevice) {
  Install(this);
  if (withDevice) view = std::make_unique<GeometryDevice>(kSize, kSize);
}

TestServices::~TestServices() { Install(nullptr); }

bool TestServices::Frame(const Vector3& eye, const Vector3& at, uint32_t clear, const std::function<void()>& draw) {
  gfx::Device* device = GetDevice();
  if (!device) return false;
  gfx::Matrix viewMatrix, projection;
  const gfx::Vector3 from{eye.x, eye.y, eye.z}, to{at.x, at.y, at.z}, up{0, 1, 0};
  gfxutil::MatrixLookAtLH(&viewMatrix, &from, &to, &up);
  // Aspect 1 matches the square kSize x kSize view.
  gfxutil::MatrixPerspectiveFovLH(&projection, 1.047f, 1.0f, 1.0f, 1000.0f);
  const gfx::Matrix identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  device->SetTransform(gfx::TS_VIEW, &viewMatrix);
  device->SetTransform(gfx::TS_PROJECTION, &projection);
  device->SetTransform(gfx::TS_WORLD, &identity);
  device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, clear, 1.0f, 0);
  if (gfx::Failed(device->BeginScene())) return false;
  draw();
  device->EndScene();
  // view is non-null here, because GetDevice returns a device only when view exists.
  view->Present();
  return true;
}

bool TestServices::SavePng(const std::string& name) const {
  return view && view->SavePng(std::string(TEST_OUTPUT_DIR) + "/" + name);
}
