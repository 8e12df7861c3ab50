// Draws the sample textures and the views' ground grid and writes them below an assets folder:
//   make_sample_textures <assets>
// The pictures are plain procedural patterns; the same run always gives the same bytes.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/ImageWriter.h"

namespace {

using gfxutil::Image;

// A small deterministic generator, so the files do not change from run to run.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  int Next(int range) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(range));
  }

 private:
  uint32_t state_;
};

uint32_t Rgb(int r, int g, int b) {
  auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return 0xFF000000 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

Image Draw(int size, const std::function<uint32_t(int, int)>& colour) {
  Image image{size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) image.pixels[static_cast<size_t>(y) * size + x] = colour(x, y);
  }
  return image;
}

// Running bond: bricks of 32 x 16 with 2-pixel mortar, every other course shifted by half.
Image Bricks() {
  Noise noise(7);
  return Draw(128, [&](int x, int y) {
    int course = y / 16;
    int shifted = (x + (course % 2) * 16) % 128;
    bool mortar = y % 16 < 2 || shifted % 32 < 2;
    int grain = noise.Next(24);
    if (mortar) return Rgb(170 + grain / 2, 165 + grain / 2, 155 + grain / 2);
    int brick = (course * 7 + shifted / 32 * 3) % 5;
    return Rgb(140 + brick * 8 + grain, 58 + brick * 3 + grain / 2, 42 + grain / 2);
  });
}

// Square tiles of 32 pixels in two shades with dark grout.
Image FloorTiles() {
  Noise noise(11);
  return Draw(128, [&](int x, int y) {
    if (x % 32 < 2 || y % 32 < 2) return Rgb(70, 66, 60);
    bool light = (x / 32 + y / 32) % 2 == 0;
    int grain = noise.Next(10);
    return light ? Rgb(214 + grain, 206 + grain, 186 + grain) : Rgb(120 + grain, 116 + grain, 110 + grain);
  });
}

// Grey speckle over a soft ripple.
Image Concrete() {
  Noise noise(13);
  return Draw(64, [&](int x, int y) {
    double ripple = 6 * std::sin(x * 0.35) * std::cos(y * 0.27);
    int grey = 140 + static_cast<int>(ripple) + noise.Next(30) - 15;
    if (noise.Next(40) == 0) grey -= 45;
    return Rgb(grey, grey, grey - 4);
  });
}

// Diamond tread plate: raised diagonal bumps on brushed steel, in few enough greys for a palette.
Image Metal() {
  Noise noise(17);
  return Draw(64, [&](int x, int y) {
    int u = (x + y) % 16, v = (x - y + 64) % 16;
    bool bump = (u >= 6 && u <= 9 && (v < 2 || v > 13)) || (v >= 6 && v <= 9 && (u < 2 || u > 13));
    int grey = bump ? 200 : 130 + (noise.Next(5) - 2) * 6 + (y % 4 == 0 ? 8 : 0);
    grey = grey / 8 * 8;
    return Rgb(grey, grey + 4, grey + 10);
  });
}

// The ground grid of the views: fine lines every 16 pixels, strong lines every 64.
Image GroundGrid() {
  return Draw(256, [](int x, int y) {
    if (x % 64 == 0 || y % 64 == 0 || x % 64 == 63 || y % 64 == 63) return Rgb(190, 190, 190);
    if (x % 16 == 0 || y % 16 == 0) return Rgb(130, 130, 130);
    return Rgb(92, 92, 96);
  });
}

// A plain colour with a faint gradient, for the gizmo's arrow cones.
Image Solid(int r, int g, int b) {
  return Draw(16, [=](int x, int y) { return Rgb(r - y * 2, g - y * 2, b - y * 2); });
}

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  bool ok = !bytes.empty() && tools::WriteHostFile(path.string(), bytes);
  std::printf("%s %s (%zu bytes)\n", ok ? "wrote" : "FAILED", path.c_str(), bytes.size());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_textures <assets folder>\n");
    return 2;
  }
  std::filesystem::path dravik = std::filesystem::path(argv[1]) / "c" / "Pelloq" / "Dravik";
  std::filesystem::path textures = dravik / "textures";
  bool ok = Write(textures / "Bricks.bmp", tools::EncodeBmp(Bricks(), 24));
  ok = Write(textures / "FloorTiles.jpg", tools::EncodeJpeg(FloorTiles(), 85)) && ok;
  ok = Write(textures / "Concrete.png", tools::EncodePng(Concrete(), false)) && ok;
  ok = Write(textures / "Metal.gif", tools::EncodeGif(Metal())) && ok;
  ok = Write(textures / "red.bmp", tools::EncodeBmp(Solid(230, 40, 40), 24)) && ok;
  ok = Write(textures / "green.bmp", tools::EncodeBmp(Solid(40, 200, 60), 24)) && ok;
  ok = Write(textures / "blue.bmp", tools::EncodeBmp(Solid(50, 80, 230), 24)) && ok;
  ok = Write(dravik / "models" / "3dwindow.bmp", tools::EncodeBmp(GroundGrid(), 8)) && ok;
  return ok ? 0 : 1;
}
