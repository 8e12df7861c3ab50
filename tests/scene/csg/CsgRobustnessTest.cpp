/*
 * Reads stored CSG cases from text files, runs each case's steps, and checks the result with the
 * solid judge. The first test walks a list of named cases and expects each result to be judged
 * sound against the case's expected volume and area. The second test checks that a carve by a tool
 * clear of the brush returns the first brush's corners exactly, compared as multisets of
 * per-polygon coordinate lists.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scene/SolidJudge.h"
#include "tests/scene/csg/CsgCase.h"

namespace {

// Each fixture is a chain of steps on nearly coplanar faces (turned boxes, slabs, chains of
// carves and unions, boxes near the cube's edge) that once came out open, with its volume wrong,
// or with faces the wrong way; its name says what went wrong, and the commit that added it how.
TEST(CsgRobustness, NearlyCoplanarCasesComeOutClosedWithTheirVolume) {
  // Each name is the stem of a .txt file beside this test. The loop keeps going after a failed
  // EXPECT, so one run reports every unsound case.
  for (const char* name : {"carve5-volume", "rot-small-volume", "large-volume", "union-chain-volume",
                           "rot-small-orientation", "slab-closure", "axis-union-chain", "slight-turn-crack",
                           "carve5-fin", "edge-fold", "edge-fin", "split-face-crack", "near-fin",
                           "partial-fin", "edge-dip", "union-chain-crease", "carve5-sheet", "carve5-wedge-ends",
                           "union-chain-wedge", "union-chain-clear", "edge-sliver", "carve5-crack",
                           "union-chain-crack", "slab-crack", "edge-union-crack", "carve5-fold",
                           "union-chain-strip", "union-chain-sliver", "union-chain-sliver-end",
                           "union-chain-gap", "union-chain-bulge", "union-chain-overlap",
                           "union-chain-stray-sliver", "union-chain-overlap-end", "carve5-loose-face",
                           "union-chain-wide-strip", "union-chain-twin-corner", "edge-cover-fold",
                           "edge-floor-gap", "edge-floor-gap-wide", "union-chain-touching",
                           "edge-wedge-floor", "union-chain-cover-sheet",
                           "carve5-thick-end", "edge-floor-cover-bend", "union-chain-layered-needle",
                           "union-chain-needle", "carve5-open-needle", "union-chain-open-needle",
                           "union-chain-step-wedge", "union-chain-empty-wedge", "union-chain-inside-wedge",
                           "union-chain-spike", "edge-shallow-strip", "edge-overhang",
                           "union-chain-crack-walls",
                           "carve5-crushed-wedge", "union-chain-crushed-wedge",
                           "union-chain-stray-tab", "edge-floor-dip-corner",
                           "carve5-twin-caps", "union-chain-thin-strips",
                           "union-chain-narrow-offcut", "union-chain-narrow-triangle",
                           "union-chain-needle-over-face", "union-chain-needle-past-seam",
                           "carve5-shallow-edge", "union-chain-far-end",
                           "union-chain-bent-overlap", "union-chain-strip-plane",
                           "carve5-cap-tip",
                           "union-chain-far-corner", "union-chain-late-fin",
                           "edge-sliver-rounding", "union-chain-split-crack", "carve5-clear-tool",
                           "edge-floor-dip-cut-corner", "carve5-crushed-thick-end",
                           "union-chain-narrow-fit", "carve5-fin-strip", "carve5-open-step",
                           "union-chain-closed-sliver", "union-chain-hugging-sliver", "edge-sliver-thin-floor",
                           "edge-shallow-crossing", "flush-side-turned-carve", "flush-side-turned-carve-all",
                           "flush-side-turned-union", "union-chain-cap-tip", "union-chain-overhang",
                           "edge-far-ends", "edge-union-bulge", "carve5-twin-corners", "carve5-stray-crossing",
                           "union-chain-split-again", "carve5-sort-again", "union-chain-sort-again", "carve5-fence",
                           "carve5-clear-strip", "flush-side-turned-union-corner", "flush-end-turned-carve-notch",
                           "flush-end-turned-carve-all", "flush-side-turned-carve-slab", "union-chain-dipping-end"}) {
    // The path climbs from the assets directory into tests/scene/csg, so it only works if
    // PROJECT_ASSETS_DIR sits one level below the project root.
    const CsgCase c = CsgCase::Read(std::string(PROJECT_ASSETS_DIR) + "/../tests/scene/csg/" + name + ".txt");
    // ASSERT ends the whole test at the first case with fewer than two brushes, and names after it
    // are not run. The name is streamed so the failure says which file it was.
    ASSERT_GE(c.brushes.size(), 2u) << name;
    // The polygons from Run are judged against the expected volume and area stored in the case
    // file.
    const solid::Verdict v = solid::Judge(c.Run(), c.expectedVolume, c.expectedArea);
    // Describe explains why a verdict failed, and it is printed beside the case name.
    EXPECT_TRUE(v.Sound()) << name << ": " << v.Describe();
  }
}

// A carve by a tool clear of the brush leaves every face where it was, even where earlier steps
// left slivers a rounding thick that sorting out the faces again would move.
TEST(CsgRobustness, AToolClearOfTheBrushLeavesItAsItWas) {
  const CsgCase c = CsgCase::Read(std::string(PROJECT_ASSETS_DIR) + "/../tests/scene/csg/clear-tool-sliver.txt");
  ASSERT_EQ(c.brushes.size(), 2u);
  // Each polygon becomes one flat list of x, y, z per vertex, in vertex order. The multiset
  // ignores the order of polygons but counts duplicates. A polygon whose vertices start at a
  // different corner therefore counts as different.
  const auto corners = [](const std::vector<BrushPolygon>& polygons) {
    std::multiset<std::vector<float>> out;
    for (const BrushPolygon& p : polygons) {
      std::vector<float> all;
      // Floats are compared exactly, so a move of even one rounding makes the test fail.
      for (const BspVertex& v : p.vertices) all.insert(all.end(), v.position, v.position + 3);
      out.insert(all);
    }
    return out;
  };
  // The result must hold exactly the same polygons as brushes[0], no more and no fewer.
  EXPECT_EQ(corners(c.Run()), corners(c.brushes[0]));
}

}  // namespace
