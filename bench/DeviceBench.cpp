// Frame time of the benchmark scene through the device and, as the baseline, straight
// through OpenGL: four 400 x 300 views of a lit, textured, light-mapped terrain of 20,000
// triangles, plus a 256 x 256 render target read back, per frame.
//
//   bench_device device|raw [frames]
//
// Prints the median milliseconds per frame over the frames (50 by default), after a few
// frames of warm-up.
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

template <class Renderer>
int Measure(const char* name, int frames) {
  bench::Scene scene = bench::MakeScene();
  Renderer renderer(scene);
  if (!renderer.Ready()) {
    std::fprintf(stderr, "%s: no rendering context\n", name);
    return 1;
  }
  for (int i = 0; i < 5; ++i) renderer.Frame();
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    auto start = std::chrono::steady_clock::now();
    renderer.Frame();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("%s: median %.2f ms per frame over %d frames (min %.2f, max %.2f)\n", name, times[times.size() / 2],
              frames, times.front(), times.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "device";
  int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
  if (std::strcmp(mode, "raw") == 0) return Measure<bench::RawGlRenderer>("raw", frames);
  if (std::strcmp(mode, "device") == 0) return Measure<bench::DeviceRenderer>("device", frames);
  std::fprintf(stderr, "usage: bench_device device|raw [frames]\n");
  return 2;
}
