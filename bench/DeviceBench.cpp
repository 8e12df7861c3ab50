// Frame time of the benchmark scene through the device and, as the baseline, straight
// through OpenGL: four 400 x 300 views of a lit, textured, light-mapped terrain of 20,000
// triangles, plus a 256 x 256 render target read back, per frame.
//
//   bench_device device|raw [frames]
//   bench_device draws [frames]
//
// Prints the median milliseconds per frame over the frames (50 by default), after a few
// frames of warm-up. The draws mode times the draw-heavy frame (one 400 x 300 view of
// 10,000 lit, textured polygons, one draw call each from user memory) through the device
// and then through OpenGL in the same process, and prints microseconds per draw side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/BenchScene.h"
#include "bench/DeviceRenderer.h"
#include "bench/RawGlRenderer.h"

namespace {

// Milliseconds per call of frame, sorted, after a few calls of warm-up.
template <class F>
std::vector<double> Times(int frames, F&& frame) {
  for (int i = 0; i < 5; ++i) frame();
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    auto start = std::chrono::steady_clock::now();
    frame();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times;
}

template <class Renderer>
int Measure(const char* name, int frames) {
  bench::Scene scene = bench::MakeScene();
  Renderer renderer(scene);
  if (!renderer.Ready()) {
    std::fprintf(stderr, "%s: no rendering context\n", name);
    return 1;
  }
  std::vector<double> times = Times(frames, [&] { renderer.Frame(); });
  std::printf("%s: median %.2f ms per frame over %d frames (min %.2f, max %.2f)\n", name, times[times.size() / 2],
              frames, times.front(), times.back());
  return 0;
}

// Median microseconds per draw of the draw-heavy frame; negative without a context.
template <class Renderer>
double MicrosecondsPerDraw(const bench::Scene& scene, int frames) {
  Renderer renderer(scene);
  if (!renderer.Ready()) return -1;
  int draws = 0;
  std::vector<double> times = Times(frames, [&] { draws = renderer.PolygonFrame(); });
  return times[times.size() / 2] * 1000.0 / draws;
}

int MeasureDraws(int frames) {
  bench::Scene scene = bench::MakeScene();
  double device = MicrosecondsPerDraw<bench::DeviceRenderer>(scene, frames);
  double raw = MicrosecondsPerDraw<bench::RawGlRenderer>(scene, frames);
  if (device < 0 || raw < 0) {
    std::fprintf(stderr, "draws: no rendering context\n");
    return 1;
  }
  std::printf("draws: median per draw over %d frames: device %.2f us, raw %.2f us, device / raw %.2f\n", frames,
              device, raw, device / raw);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "device";
  int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
  if (std::strcmp(mode, "raw") == 0) return Measure<bench::RawGlRenderer>("raw", frames);
  if (std::strcmp(mode, "device") == 0) return Measure<bench::DeviceRenderer>("device", frames);
  if (std::strcmp(mode, "draws") == 0) return MeasureDraws(frames);
  std::fprintf(stderr, "usage: bench_device device|raw|draws [frames]\n");
  return 2;
}
