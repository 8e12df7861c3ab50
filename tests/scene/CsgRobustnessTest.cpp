#include <string>

#include <gtest/gtest.h>

#include "tests/scene/CsgCase.h"
#include "tests/scene/SolidJudge.h"

namespace {

// Each case: nearly coplanar faces that used to leave the result open, with a face too many
// or too few, or with faces on the wrong side.
TEST(CsgRobustness, NearlyCoplanarCasesComeOutClosedWithTheirVolume) {
  for (const char* name : {"carve5-volume", "rot-small-volume", "large-volume", "union-chain-volume",
                           "rot-small-orientation", "slab-closure"}) {
    const CsgCase c = CsgCase::Read(std::string(PROJECT_ASSETS_DIR) + "/../tests/scene/csg/" + name + ".txt");
    ASSERT_GE(c.brushes.size(), 2u) << name;
    const solid::Verdict v = solid::Judge(c.Run(), c.expectedVolume);
    EXPECT_TRUE(v.Sound()) << name << ": " << v.Describe();
  }
}

}  // namespace
