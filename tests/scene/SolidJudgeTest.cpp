#include "tests/scene/SolidJudge.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/scene/csg/CsgCase.h"

namespace {

// Boxes turned slightly against each other, two of them touching along nearly coplanar
// faces: what more of them share can only be less. A clip leaving a sliver of the plane's
// crossings once took that sliver for the whole cut face and left the solid open.
TEST(SolidJudge, SharingWithMoreSolidsNeverGrows) {
  const CsgCase c = CsgCase::Read(std::string(PROJECT_ASSETS_DIR) + "/../tests/scene/csg/union-chain-touching.txt");
  std::vector<solid::Surface> surfaces;
  for (const std::vector<BrushPolygon>& brush : c.brushes) surfaces.push_back(solid::FromPolygons(brush));
  const int n = static_cast<int>(surfaces.size());
  std::vector<double> shared(1 << n, 0);
  for (int mask = 1; mask < (1 << n); ++mask) {
    std::vector<const solid::Surface*> chosen;
    for (int i = 0; i < n; ++i)
      if (mask & (1 << i)) chosen.push_back(&surfaces[i]);
    shared[mask] = solid::SharedVolume(chosen);
    for (int i = 0; i < n; ++i)
      if ((mask & (1 << i)) && mask != (1 << i))
        EXPECT_LE(shared[mask], shared[mask & ~(1 << i)] + 1e-9) << "solids " << mask;
  }
}

}  // namespace
