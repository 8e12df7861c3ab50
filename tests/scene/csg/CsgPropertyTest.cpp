#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "scene/CSGObject.h"
#include "tests/scene/BrushShapes.h"
#include "tests/scene/SolidJudge.h"
#include "tests/scene/csg/CsgCase.h"

namespace {

// Random cases of one kind: brushes standing as objects, the first one the target.
struct Trial {
  bool carve = true;
  std::vector<CSGObject*> brushes;
  // The volume and area the result should have where the case knows them better than the judge
  // can work them out from faces nearly flush; NaN otherwise.
  double volume = NAN;
  double area = NAN;
};

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  double Uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(engine_); }
  int Between(int from, int to) { return std::uniform_int_distribution<int>(from, to)(engine_); }
  bool Coin() { return Between(0, 1) == 1; }
  // A coordinate on the half-unit grid.
  float Grid(int from, int to) { return Between(2 * from, 2 * to) * 0.5f; }

 private:
  std::mt19937 engine_;
};

// A box brush min..max turned by the angles (radians) about its centre.
CSGObject* Box(const Vector3& min, const Vector3& max, const Vector3& angles = Vector3(0, 0, 0)) {
  auto* brush = new CSGObject;
  brush->Brush() = shapes::Brush(shapes::Box(min, max));
  brush->Recentre();
  brush->SetRotation(angles.x, angles.y, angles.z);
  return brush;
}

// A box on the grid near the origin, shifted by offset.
CSGObject* GridBox(Random& r, const Vector3& offset, const Vector3& angles, float thin = 0) {
  Vector3 min(r.Grid(-4, 2), r.Grid(-4, 2), r.Grid(-4, 2));
  Vector3 max = min + Vector3(r.Grid(1, 6), r.Grid(1, 6), r.Grid(1, 6));
  if (thin > 0) {
    switch (r.Between(0, 2)) {
      case 0: max.x = min.x + thin; break;
      case 1: max.y = min.y + thin; break;
      default: max.z = min.z + thin; break;
    }
  }
  return Box(min + offset, max + offset, angles);
}

Vector3 AnyTurn(Random& r) { return Vector3(r.Uniform(0, 6.3), r.Uniform(0, 6.3), r.Uniform(0, 6.3)); }

// Between 0.001 and 1 degree about one axis or all three, either way.
Vector3 SlightTurn(Random& r) {
  auto angle = [&r] { return (r.Coin() ? 1 : -1) * std::pow(10.0, r.Uniform(-3, 0)) * M_PI / 180; };
  switch (r.Between(0, 3)) {
    case 0: return Vector3(angle(), 0, 0);
    case 1: return Vector3(0, angle(), 0);
    case 2: return Vector3(0, 0, angle());
    default: return Vector3(angle(), angle(), angle());
  }
}

// The box's corners turned by the angles (radians) about the origin, about x, then y, then z.
std::vector<BrushPolygon> TurnedAboutOrigin(std::vector<BrushPolygon> box, const Vector3& angles) {
  const double c[3] = {std::cos(angles.x), std::cos(angles.y), std::cos(angles.z)};
  const double s[3] = {std::sin(angles.x), std::sin(angles.y), std::sin(angles.z)};
  for (BrushPolygon& polygon : box) {
    for (BspVertex& v : polygon.vertices) {
      double x = v.position[0], y = v.position[1], z = v.position[2];
      double t = y * c[0] - z * s[0];
      z = y * s[0] + z * c[0];
      y = t;
      t = x * c[1] + z * s[1];
      z = -x * s[1] + z * c[1];
      x = t;
      t = x * c[2] - y * s[2];
      y = x * s[2] + y * c[2];
      x = t;
      v.position[0] = static_cast<float>(x);
      v.position[1] = static_cast<float>(y);
      v.position[2] = static_cast<float>(z);
    }
    polygon.normal = polygon.ComputeNormal();
  }
  return box;
}

// The volume and surface area of what two boxes on the half-unit grid make (the first less the
// second for a carve, both for a union), counted in cells of that grid.
void OnGrid(const Vector3 min[2], const Vector3 max[2], bool carve, double* volume, double* area) {
  constexpr int kCells = 30;  // from -5 to 10
  const auto centre = [](int i) { return -5 + 0.25f + 0.5f * i; };
  const auto solid = [&](int i, int j, int k) {
    if (std::min({i, j, k}) < 0 || std::max({i, j, k}) >= kCells) return false;
    const Vector3 p(centre(i), centre(j), centre(k));
    bool in[2];
    for (int b = 0; b < 2; ++b)
      in[b] = p.x > min[b].x && p.x < max[b].x && p.y > min[b].y && p.y < max[b].y && p.z > min[b].z && p.z < max[b].z;
    return carve ? in[0] && !in[1] : in[0] || in[1];
  };
  int cells = 0, sides = 0;
  for (int i = -1; i < kCells; ++i)
    for (int j = -1; j < kCells; ++j)
      for (int k = -1; k < kCells; ++k) {
        cells += solid(i, j, k);
        sides += (solid(i, j, k) != solid(i + 1, j, k)) + (solid(i, j, k) != solid(i, j + 1, k)) +
                 (solid(i, j, k) != solid(i, j, k + 1));
      }
  *volume = cells * 0.125;
  *area = sides * 0.25;
}

// Two boxes on the grid turned the same slight way about one point: faces flush before the turn
// stay flush, their corners rounded apart. The turn keeps the volume and area they make on the
// grid.
Trial Alike(Random& r, bool carve) {
  Trial t;
  t.carve = carve;
  const Vector3 angles = SlightTurn(r);
  Vector3 min[2], max[2];
  for (int i = 0; i < 2; ++i) {
    min[i] = Vector3(r.Grid(-4, 2), r.Grid(-4, 2), r.Grid(-4, 2));
    max[i] = min[i] + Vector3(r.Grid(1, 6), r.Grid(1, 6), r.Grid(1, 6));
    auto* brush = new CSGObject;
    brush->Brush() = shapes::Brush(TurnedAboutOrigin(shapes::Box(min[i], max[i]), angles));
    brush->Recentre();
    t.brushes.push_back(brush);
  }
  OnGrid(min, max, carve, &t.volume, &t.area);
  return t;
}

using Make = std::function<Trial(Random&, bool carve)>;

Trial Pair(Random& r, bool carve, const Vector3& offset, const Vector3& angles, float thin = 0) {
  Trial t;
  t.carve = carve;
  t.brushes.push_back(GridBox(r, offset, Vector3(0, 0, 0), r.Coin() ? thin : 0));
  t.brushes.push_back(GridBox(r, offset, angles, thin));
  return t;
}

Trial Chain(Random& r, bool carve, int count) {
  Trial t;
  t.carve = carve;
  t.brushes.push_back(GridBox(r, Vector3(0, 0, 0), Vector3(0, 0, 0)));
  for (int i = 0; i < count; ++i) t.brushes.push_back(GridBox(r, Vector3(0, 0, 0), SlightTurn(r)));
  return t;
}

struct Family {
  const char* name;
  bool bothOperations;
  Make make;
};

const Family kFamilies[] = {
    {"axis-aligned", true, [](Random& r, bool carve) { return Pair(r, carve, Vector3(0, 0, 0), Vector3(0, 0, 0)); }},
    {"turned", true, [](Random& r, bool carve) { return Pair(r, carve, Vector3(0, 0, 0), AnyTurn(r)); }},
    {"slightly turned", true,
     [](Random& r, bool carve) { return Pair(r, carve, Vector3(0, 0, 0), SlightTurn(r)); }},
    {"slabs", true,
     [](Random& r, bool carve) {
       return Pair(r, carve, Vector3(0, 0, 0), SlightTurn(r), static_cast<float>(r.Uniform(0.01, 0.05)));
     }},
    {"near the cube's edge", true,
     [](Random& r, bool carve) {
       const Vector3 corner(r.Coin() ? 92 : -92, r.Coin() ? 92 : -92, r.Coin() ? 92 : -92);
       return Pair(r, carve, corner, SlightTurn(r));
     }},
    {"five carves", false, [](Random& r, bool) { return Chain(r, true, 5); }},
    {"union chain", false, [](Random& r, bool) { return Chain(r, false, r.Between(2, 4)); }},
    {"turned alike", true, Alike},
};

solid::Surface SurfaceOf(CSGObject* brush) { return solid::FromPolygons(brush->Brush().worldPolygons); }

// The volume the chain should end with, by inclusion and exclusion over the convex brushes.
double ExpectedVolume(const Trial& t) {
  std::vector<solid::Surface> surfaces;
  for (CSGObject* brush : t.brushes) surfaces.push_back(SurfaceOf(brush));
  const int tools = static_cast<int>(surfaces.size()) - 1;
  double sum = 0;
  for (int mask = 0; mask < (1 << tools); ++mask) {
    std::vector<const solid::Surface*> chosen;
    for (int i = 0; i < tools; ++i)
      if (mask & (1 << i)) chosen.push_back(&surfaces[i + 1]);
    // The sign of a set of tools: + for an even count.
    const int sign = (__builtin_popcount(mask) % 2) ? -1 : 1;
    // A union also counts every non-empty set of tools without the target, with the other
    // sign.
    if (!t.carve && !chosen.empty()) sum -= sign * solid::SharedVolume(chosen);
    chosen.insert(chosen.begin(), &surfaces[0]);
    sum += sign * solid::SharedVolume(chosen);
  }
  return sum;
}

int CasesPerFamily() {
  const char* text = std::getenv("CSG_CASES_PER_FAMILY");
  return text ? std::atoi(text) : 40;
}

unsigned Seed() {
  const char* text = std::getenv("CSG_SEED");
  return text ? static_cast<unsigned>(std::atoi(text)) : 20;
}

// Seeded random pairs and chains of box brushes, every result judged by double-precision
// geometry of the test's own: closed, with the volume inclusion and exclusion over the boxes
// gives, every face pointing out, and where the boxes lie on the grid before a turn, with the
// area they make there. CSG_CASES_PER_FAMILY sets how many of each kind and CSG_SEED
// the seed; a failing case is written where the fixture reader can replay it.
TEST(CsgProperty, RandomPairsAndChainsComeOutSound) {
  const int cases = CasesPerFamily();
  std::printf("%-22s %7s %7s %7s %7s %7s\n", "family", "cases", "open", "volume", "facing", "area");
  for (const Family& family : kFamilies) {
    Random r(Seed());
    int total = 0, open = 0, volume = 0, facing = 0, area = 0;
    for (int i = 0; i < cases; ++i) {
      for (bool carve : {true, false}) {
        if (!carve && !family.bothOperations) continue;
        const Trial t = family.make(r, carve);
        CsgCase replay;
        replay.carve = t.carve;
        replay.expectedVolume = std::isnan(t.volume) ? ExpectedVolume(t) : t.volume;
        replay.expectedArea = t.area;
        for (CSGObject* brush : t.brushes) replay.brushes.push_back(brush->Brush().worldPolygons);
        const solid::Verdict v =
            solid::Judge(CsgCase::Run(t.carve, t.brushes), replay.expectedVolume, replay.expectedArea);
        ++total;
        open += !v.Closed();
        volume += !v.VolumeRight();
        facing += !v.Oriented();
        area += !v.AreaRight();
        if (v.Sound()) continue;
        const std::string file = std::string(TEST_OUTPUT_DIR) + "/csg-" + std::to_string(Seed()) + "-" +
                                 std::to_string(&family - kFamilies) + "-" +
                                 std::to_string(i) + (t.carve ? "-carve" : "-union") + ".txt";
        replay.Write(file);
        ADD_FAILURE() << family.name << " case " << i << (t.carve ? " carve: " : " union: ") << v.Describe()
                      << "; " << file;
      }
    }
    std::printf("%-22s %7d %7d %7d %7d %7d\n", family.name, total, open, volume, facing, area);
  }
}

}  // namespace
