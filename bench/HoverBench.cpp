// Times what a mouse move over the editor's active view costs: the hover pick under the mouse
// plus that view's frame and present, on a scene of 1,000 objects (800 brushes of 6 to 16
// faces, 100 model objects, 50 lights and 50 waypoints). Also times a frame of all four views,
// counts the draw calls of one frame as they reach the GL library, and times a click that
// selects an object: the press, the selection with its property panel, and every frame drawn
// until the views are up to date. The editor runs whole (frame, panel, status line, palette),
// as main starts it. Prints medians of 200 iterations (50 for the clicks). Run by hand; given a
// folder, it also saves the four views' last frames there as PNG pictures, to compare the
// frames of two builds.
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

#include "editor/ChildView.h"
#include "editor/Interface.h"
#include "editor/KorrinApp.h"
#include "editor/MainFrm.h"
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
constexpr int kClicks = 50;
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

// The screen points of the objects that the view shows, where the mouse goes.
std::vector<ui::Point> ObjectPoints(const R3DWindow& view) {
  const ui::Rect rect = view.GetClientRect();
  std::vector<ui::Point> points;
  theOctTree.BeginIteration();
  BaseObject* object = nullptr;
  while (theOctTree.GetNextObject(&object)) {
    const Vector3 s = view.ProjectToScreen(object->GetPosition());
    if (s.z > 0 && s.z < 1 && s.x >= 0 && s.y >= 0 && s.x < rect.Width() && s.y < rect.Height())
      points.push_back({int(s.x), int(s.y)});
  }
  if (points.empty()) points.push_back({rect.Width() / 2, rect.Height() / 2});
  return points;
}

uint64_t AllPresents() {
  uint64_t presents = 0;
  for (int i = 0; i < Interface::kViews; ++i) presents += theInterface.GetView(i)->PresentCount();
  return presents;
}

// The queued work of a command (repaints, presents shown) done, as the message loop does it.
void Settle() {
  for (int i = 0; i < 3; ++i) ui::Application::ProcessEvents();
}

// The editor's client area resized (the sunken client edge takes two pixels on each side), and
// the frames that follow drawn.
void SetClientSize(int width, int height) {
  static_cast<CMainFrame*>(theApp.GetMainWnd())->GetClientView().MoveWindow(0, 0, width + 4, height + 4, true);
  Settle();
}

// A click in the view at each point in turn, from a scene with nothing selected: the press and
// release, and the events that follow until the views are up to date. Prints the median time
// and the median count of frames (of all views together) of one click.
void SelectClicks(R3DWindow& view, const std::vector<ui::Point>& points) {
  std::vector<double> times;
  std::vector<uint64_t> frames;
  int selected = 0;
  for (int i = 0; i < kClicks; ++i) {
    const ui::Point p = points[size_t(i * 7) % points.size()];
    const uint64_t before = AllPresents();
    const auto start = std::chrono::steady_clock::now();
    view.OnLButtonDown(0, p);
    view.OnLButtonUp(0, p);
    Settle();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    frames.push_back(AllPresents() - before);
    selected += !theInterface.GetSelection().empty();
    // Not timed: the next click starts from no selection again.
    theInterface.RunCommand([] { theInterface.DeselectAll(); });
    Settle();
  }
  std::sort(times.begin(), times.end());
  std::sort(frames.begin(), frames.end());
  std::printf("select click (press, selection, frames until the views are up to date): median %.2f ms, "
              "%llu frames of the four views (median), %d of %d clicks selected\n",
              times[times.size() / 2], static_cast<unsigned long long>(frames[frames.size() / 2]), selected, kClicks);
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
  if (!theApp.Start(argc, argv)) return 1;
  if (!theInterface.GetDevice()) {
    std::fprintf(stderr, "no device\n");
    return 1;
  }
  // A 3D area of 806 x 606 pixels (beside the 200-pixel panel, between the 36-pixel palette
  // and the 65-pixel status line): quadrants of 402 x 302, each view drawing 400 x 300 inside
  // its border.
  SetClientSize(806 + 200, 606 + 36 + 65);
  BuildScene();
  theOctTree.BeginIteration();
  std::printf("objects %d\n", theOctTree.GetIterationCount());

  theInterface.SetActiveView(3);
  R3DWindow& active = *theInterface.GetView(3);
  const ui::Rect rect = active.GetClientRect();
  std::printf("active view %d x %d (%s)\n", rect.Width(), rect.Height(), active.GetTitle());
  theInterface.RenderAll();  // warm-up: shaders and buffers
  const std::vector<ui::Point> points = ObjectPoints(active);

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
  // The clicks at the size the editor starts with, where a brush's panel needs its scroll bar.
  SetClientSize(800, 600);
  std::printf("active view %d x %d for the clicks\n", active.GetClientRect().Width(), active.GetClientRect().Height());
  SelectClicks(active, ObjectPoints(active));
  if (argc > 1) SaveViews(argv[1]);
  theApp.GetMainWnd()->DestroyWindow();
  return 0;
}
