/*
 * Makes scene objects for tests and places them straight into the global octree. It also provides
 * a single graphics device that draws into an in-memory Window. Lights and models get their
 * geometry by writing a box to a text model file and loading it from the returned path. Each
 * object goes through Placed, which deletes it when the octree refuses it. DrawView renders one
 * frame through a new swap chain, and the Window's PresentImage keeps the pixels so the caller can
 * read them.
 */
#include "tests/compiler/SceneObjects.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/gfx/GfxConstants.h"
#include "platform/gfx/SwapChain.h"
#include "platform/gfxutil/MatrixMath.h"
#include "platform/sys/File.h"
#include "scene/CSGObject.h"
#include "scene/LightObject.h"
#include "scene/ModelObject.h"
#include "scene/OctTree.h"
#include "tests/support/TestDevice.h"

namespace scene_objects {

namespace {

// A one-mesh text model of the box min..max (positions stored as (x, -z, y)).
std::string WriteBoxModel(const Vector3& min, const Vector3& max) {
  // Each written model gets its own numbered file, so earlier files are not overwritten.
  static int serial = 0;
  std::string text = "Tindercap 0.01\nBox {\n  Geometry {\n    8;\n";
  char line[160];
  for (int c = 0; c < 8; ++c) {
    // The bits of c pick the corner: bit 0 picks x, bit 1 picks y and bit 2 picks z. For example,
    // c = 6 gives (min.x, max.y, max.z).
    const float x = c & 1 ? max.x : min.x, y = c & 2 ? max.y : min.y, z = c & 4 ? max.z : min.z;
    std::snprintf(line, sizeof line, "    %.4f, %.4f, %.4f;\n", x, -z, y);
    text += line;
  }
  text += "    12;\n";
  // Twelve triangles, two for each box face, index the eight corners written above.
  const int corners[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  for (int k = 0; k < 36; k += 3) {
    std::snprintf(line, sizeof line, "    %d, %d, %d;\n", corners[k], corners[k + 1], corners[k + 2]);
    text += line;
  }
  text += "  }\n}\n";
  const std::string path = "c:\\Pelloq\\Dravik\\box" + std::to_string(serial++) + ".j";
  sys::File* file = sys::fopen(path, "wb");
  // The path is returned whether or not the file could be written.
  if (file) {
    sys::fwrite(text.data(), 1, text.size(), file);
    sys::fclose(file);
  }
  return path;
}

template <class Object>
Object* Placed(Object* object) {
  // Once the octree accepts the object it owns it; a refused object is deleted here and null is
  // returned.
  if (theOctTree.AddObject(object)) return object;
  delete object;
  return nullptr;
}

}  // namespace

void Window::GetClientSize(uint32_t& w, uint32_t& h) const {
  // The fixed 320 x 240 size matches the aspect ratio that DrawView uses.
  w = 320;
  h = 240;
}

void Window::PresentImage(uint32_t w, uint32_t h, const uint32_t* image) {
  width = w;
  height = h;
  // The width is widened to size_t before multiplying, so the product is not formed in 32 bits.
  pixels.assign(image, image + size_t(w) * h);
}

Window& SharedWindow() {
  static Window window;
  return window;
}

gfx::Device* SharedDevice() {
  // The lambda runs once. At exit the device is released before the object that created it.
  static gfx::Device* device = [] {
    static gfx::Direct3D* owner = gfx::Direct3D::Create(gfx::SDK_VERSION);
    static gfx::Device* created = testing_support::CreateDisplaySizedDevice(owner, &SharedWindow());
    std::atexit([] {
      if (created) created->Release();
      if (owner) owner->Release();
    });
    return created;
  }();
  return device;
}

const Window& DrawView(gfx::Device* device, const Vector3& eye, const Vector3& at, const std::function<void()>& draw) {
  Window& window = SharedWindow();
  // A new swap chain is made for each view and released after Present. When none can be made, the
  // window still holds the previous image.
  gfx::SwapChain* swapChain = testing_support::CreateViewSwapChain(device, &window);
  if (!swapChain) return window;

  gfx::Matrix world, camera, projection;
  const gfx::Vector3 from = {eye.x, eye.y, eye.z}, to = {at.x, at.y, at.z}, up = {0, 1, 0};
  gfxutil::MatrixIdentity(&world);
  gfxutil::MatrixLookAtLH(&camera, &from, &to, &up);
  // The field of view is 1.2 radians, with near and far planes at 0.1 and 500.
  gfxutil::MatrixPerspectiveFovLH(&projection, 1.2f, 320.0f / 240.0f, 0.1f, 500.0f);
  device->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF303080, 1.0f, 0);
  device->BeginScene();
  device->SetTransform(gfx::TS_WORLD, &world);
  device->SetTransform(gfx::TS_VIEW, &camera);
  device->SetTransform(gfx::TS_PROJECTION, &projection);
  device->SetRenderState(gfx::RS_LIGHTING, 0);
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  draw();
  device->EndScene();
  swapChain->Present(nullptr, nullptr, nullptr, nullptr);
  swapChain->Release();
  return window;
}

CSGObject* AddBrush(const std::vector<BrushPolygon>& polygons, bool constructed) {
  auto* brush = new CSGObject();
  // Local and world polygons are set to the same values, so the brush's geometry stays where the
  // polygons put it.
  brush->Brush().localPolygons = polygons;
  brush->Brush().worldPolygons = polygons;
  brush->UpdateTransform();
  brush->SetConstructed(constructed);
  return Placed(brush);
}

LightObject* AddLight(const Vector3& position, int type, uint32_t colour) {
  auto* light = new LightObject();
  // The light's model is a cube 0.4 on a side, centred on its origin.
  light->LoadModelFile(WriteBoxModel(Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f)).c_str());
  light->SetPosition(position, false);
  light->SetLightType(type);
  light->SetColour(colour);
  return Placed(light);
}

ModelObject* AddModel(const Vector3& min, const Vector3& max) {
  // The loaded model is centred on its origin; the position puts it back.
  auto* model = new ModelObject();
  model->LoadModel(WriteBoxModel(min, max).c_str());
  // The centre of min..max returns the centred model to the box the caller asked for.
  model->SetPosition((min + max) * 0.5f, false);
  return Placed(model);
}

}  // namespace scene_objects
