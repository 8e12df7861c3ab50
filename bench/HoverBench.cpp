// Times what a mouse move over the editor's active view costs: the hover pick under the mouse
// plus that view's frame and present, on a scene of 1,000 objects (800 brushes of 6 to 16
// faces, 100 model objects, 50 lights and 50 waypoints). Also times a frame of all four views,
// and counts the draw calls of one frame as they reach the GL library. Prints medians of 200
// iterations. Run by hand; given a folder, it also saves the four views' last frames there as
// PNG pictures, to compare the frames of two builds.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/Interface.h"
#include "editor/R3DWindow.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Rand.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"
#include "scene/BaseObject.h"
#include "scene/CSGObject.h"
#include "scene/OctTree.h"
#include "scene/VTManager.h"
#include "scene/WayPointObject.h"
#include "tests/compiler/SceneBuilder.h"
#include "tests/compiler/SceneObjects.h"
#include "tools/ImageWriter.h"

// The device's draw calls, counted on their way to the GL library; a multi-draw, which
// carries several of the device's draws at once, is one call.
namespace {
long drawCalls = 0;
template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
void glDrawArrays(unsigned mode, int first, int count) {
  static auto next = Next<void (*)(unsigned, int, int)>("glDrawArrays");
  ++drawCalls;
  next(mode, first, count);
}
void glMultiDrawArrays(unsigned mode, const int* first, const int* count, int drawCount) {
  static auto next = Next<void (*)(unsigned, const int*, const int*, int)>("glMultiDrawArrays");
  ++drawCalls;
  next(mode, first, count, drawCount);
}
void glDrawElements(unsigned mode, int count, unsigned type, const void* indices) {
  static auto next = Next<void (*)(unsigned, int, unsigned, const void*)>("glDrawElements");
  ++drawCalls;
  next(mode, count, type, indices);
}
void glDrawElementsBaseVertex(unsigned mode, int count, unsigned type, const void* indices, int base) {
  static auto next = Next<void (*)(unsigned, int, unsigned, const void*, int)>("glDrawElementsBaseVertex");
  ++drawCalls;
  next(mode, count, type, indices, base);
}
}

namespace {

constexpr int kIterations = 200;
constexpr int kBrushes = 800, kModels = 100, kLights = 50, kWayPoints = 50;

float Random(float lo, float hi) { return lo + (hi - lo) * float(sys::rand()) / 32767.0f; }

// An upright prism with `sides` sides (sides + 2 faces) around (x, z), from y0 to y1.
std::vector<BrushPolygon> Prism(int sides, float x, float z, float radius, float y0, float y1) {
  SceneBuilder builder;
  std::vector<SceneBuilder::Point> top, bottom;
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * float(i) / float(sides);
    const float px = x + radius * std::cos(a), pz = z + radius * std::sin(a);
    const float nx = std::cos(a + 3.1415927f / sides), nz = std::sin(a + 3.1415927f / sides);
    const float qx = x + radius * std::cos(a + 6.2831853f / sides), qz = z + radius * std::sin(a + 6.2831853f / sides);
    builder.AddPolygon({{px, y0, pz}, {qx, y0, qz}, {qx, y1, qz}, {px, y1, pz}}, {nx, 0, nz});
    top.push_back({px, y1, pz});
    bottom.push_back({px, y0, pz});
  }
  builder.AddPolygon(top, {0, 1, 0});
  builder.AddPolygon(bottom, {0, -1, 0});
  return builder.Polygons();
}

void BuildScene() {
  sys::srand(7);
  for (int i = 0; i < kBrushes; ++i) {
    const float x = Random(-90, 90), z = Random(-90, 90), y = Random(-90, 80);
    const std::vector<BrushPolygon> faces = Prism(4 + i % 11, x, z, Random(1, 4), y, y + Random(1, 8));
    auto* brush = new CSGObject;
    brush->Brush().localPolygons = faces;
    brush->Brush().worldPolygons = faces;
    brush->Recentre();  // the position becomes the brush's centre, as placed brushes have it
    brush->UpdateTransform();
    brush->SetConstructed(true);
    if (!theOctTree.AddObject(brush)) delete brush;
  }
  for (int i = 0; i < kModels; ++i) {
    const Vector3 at(Random(-90, 90), Random(-90, 90), Random(-90, 90));
    scene_objects::AddModel(at, at + Vector3(2, 2, 2));
  }
  for (int i = 0; i < kLights; ++i)
    scene_objects::AddLight(Vector3(Random(-90, 90), Random(-90, 90), Random(-90, 90)), 0, 0xFFFFFFFF);
  for (int i = 0; i < kWayPoints; ++i) {
    auto* waypoint = new WayPointObject;
    waypoint->LoadModel();
    waypoint->SetPosition(Vector3(Random(-90, 90), Random(-90, 90), Random(-90, 90)), false);
    if (!theOctTree.AddObject(waypoint)) delete waypoint;
  }
}

double MedianMilliseconds(const std::function<void(int)>& step) {
  std::vector<double> times;
  for (int i = 0; i < kIterations; ++i) {
    const auto start = std::chrono::steady_clock::now();
    step(i);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

long DrawCallsOf(const std::function<void()>& frame) {
  const long before = drawCalls;
  frame();
  return drawCalls - before;
}

void SaveViews(const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < 4; ++i) {
    uint32_t width = 0, height = 0;
    gfxutil::Image image;
    image.pixels = theInterface.GetView(i)->GetPresentedImage(width, height);
    image.width = int(width);
    image.height = int(height);
    const std::string path = folder + "/view-" + std::to_string(i) + ".png";
    if (!tools::WriteHostFile(path, tools::EncodePng(image, false))) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("PELLOQ_DRIVES")) {
    const std::string root = (std::filesystem::temp_directory_path() / "hover_bench_drives").string();
    setenv("PELLOQ_DRIVES", root.c_str(), 1);
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::filesystem::create_directories(sys::HostPath("c:\\"));
  std::filesystem::copy(std::string(PROJECT_ASSETS_DIR) + "/c", sys::HostPath("c:\\"),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  ui::Application::EnsureQt();
  ui::Wnd client;
  client.Create("client", ui::WS_OVERLAPPED, ui::Rect(0, 0, 820, 620), nullptr, 0);
  client.ShowWindow(ui::SW_SHOW);
  // Quadrants of 402 x 302 pixels: with the one-pixel border each view draws 400 x 300.
  theInterface.Init(&client, ui::Rect(0, 0, 806, 606));
  if (!theInterface.GetDevice()) {
    std::fprintf(stderr, "no device\n");
    return 1;
  }
  theVTManager.CreateVertexBuffer(theInterface.GetDevice());
  theInterface.SetViewsEnabled(true);
  theOctTree.Build();
  BuildScene();
  theOctTree.BeginIteration();
  std::printf("objects %d\n", theOctTree.GetIterationCount());

  theInterface.SetActiveView(3);
  R3DWindow& active = *theInterface.GetView(3);
  const ui::Rect rect = active.GetClientRect();
  std::printf("active view %d x %d (%s)\n", rect.Width(), rect.Height(), active.GetTitle());
  theInterface.RenderAll();  // warm-up: shaders and buffers
  // The mouse goes over the objects: the screen points of the objects that the view shows.
  std::vector<ui::Point> points;
  theOctTree.BeginIteration();
  BaseObject* object = nullptr;
  while (theOctTree.GetNextObject(&object)) {
    const Vector3 s = active.ProjectToScreen(object->GetPosition());
    if (s.z > 0 && s.z < 1 && s.x >= 0 && s.y >= 0 && s.x < rect.Width() && s.y < rect.Height())
      points.push_back({int(s.x), int(s.y)});
  }
  if (points.empty()) points.push_back({rect.Width() / 2, rect.Height() / 2});

  const double hover = MedianMilliseconds([&](int i) {
    active.OnMouseMove(0, points[size_t(i) % points.size()]);
  });
  int hits = 0;
  const double pick = MedianMilliseconds([&](int i) {
    Vector3 origin, direction;
    const ui::Point p = points[size_t(i) % points.size()];
    if (active.GetPickRay(p.x, p.y, &origin, &direction))
      hits += theOctTree.PickObject(origin, direction, true) != nullptr;
  });
  const double frame = MedianMilliseconds([&](int) { active.Render(); });
  theVTManager.skipFill = true;  // the frame without the scene objects: clear, lines, present
  const double bare = MedianMilliseconds([&](int) { active.Render(); });
  theVTManager.skipFill = false;
  const double all = MedianMilliseconds([](int) { theInterface.RenderAll(); });
  const long activeCalls = DrawCallsOf([&] { active.Render(); });
  const long allCalls = DrawCallsOf([] { theInterface.RenderAll(); });
  std::printf("hover (pick + frame + present of the active view): median %.2f ms\n", hover);
  std::printf("  of which the pick: median %.3f ms (%d of %d rays hit); the frame and present: median %.2f ms\n",
              pick, hits, kIterations, frame);
  std::printf("  a frame without the scene objects (clear, octree lines, present): median %.2f ms\n", bare);
  std::printf("all four views: median %.2f ms\n", all);
  std::printf("draw calls reaching GL: %ld per frame of the active view, %ld for all four views\n", activeCalls,
              allCalls);
  if (argc > 1) SaveViews(argv[1]);
  theOctTree.Reset();
  theInterface.Release();
  return 0;
}
