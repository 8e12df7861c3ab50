#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scene/SolidJudge.h"
#include "tests/scene/csg/CsgCase.h"

namespace {

// Each case used to come out open, with a face too many or too few, or with faces on the
// wrong side: nearly coplanar faces of turned boxes, and a chain of unions where a face lay
// on a face of the result so far; a crack where a turned box's top face crossed the target's at
// a shallow angle; a fin of zero width left by a chain of carves; near the cube's edge, a tool
// clear of the target that still cut it, and a face and the hole's ceiling under it left as a
// fin; a face left as collinear pieces, whose shared edge a later cut crossed at two points;
// two faces a rounding apart facing away from each other, all that a carve left of a box; a
// tool's floor a rounding above the target's over part of it; near the cube's edge, a tool's
// turned side dipping a fraction of a rounding under the target's face at one corner; a chain
// of unions whose earlier results hold faces rounded off one plane; two chains of carves
// whose earlier steps left a sheet of faces a few roundings apart, out of which a later
// carve's tree made a slab without end and kept the carver's faces all along it; two chains
// of unions whose results so far had trees that took space clear of their faces for solid and
// removed part of the next box's face there; near the cube's edge, a sliver of the target a
// few roundings thick under a tool's floor, its sides left out as needles; a chain of carves,
// a chain of unions, a slab and a union near the cube's edge, each left with a crack a few
// ten-thousandths wide where one corner was worked out from different planes on its two sides;
// a chain of carves leaving a wedge a ten-thousandth thick over the target's floor, whose
// crack at the thin end was closed by lifting the floor's edge onto the wedge's far corner,
// folding the floor over the wedge; four chains of unions, each left with a sliver of face
// that no piece of either brush kept: a strip four thousandths wide, part of whose border
// counted as closed by another edge of the same face, two slivers whose corners at one end lay
// up to seven ten-thousandths apart, and one whose border passed a corner twice; a chain of
// unions where a face's corner was rounded past its neighbour's edge; three chains of unions
// left with two pieces of one face lying over each other, the edges where they part open; a
// chain of carves left with a stray face that no other face met; a chain of unions missing a
// strip of face a hundredth wide; a chain of unions where one corner of a box's edge was
// worked out twice, five ten-thousandths apart, on the edge's two faces; near the cube's edge,
// a carve whose hole was covered with a face lying over one already there; near the cube's
// edge, two carves with a tool resting on the target's floor, turned through it, which left a
// sliver of floor between the two faces' cuts open, the ends of its border a few hundredths
// apart along edges already closed; a chain of unions with boxes touching along nearly
// coplanar faces; near the cube's edge, a wedge of the target a few ten-thousandths thick
// under a tool's floor, turned inside out when closing a crack at its thin end lifted the
// target's floor corner at its thick end; a chain of unions where a triangle covering a sliver
// hole lay on a face facing the other way; a chain of carves leaving only a wedge two
// ten-thousandths thick, crushed when closing a crack at its thin end made the corners of its
// thick end one; near the cube's edge, a tool's floor crossing the target's at a shallow angle,
// where the triangle covering a sliver hole was kept on the floor facing the other way, as the
// floor's edge bent inward by a fraction of a rounding at a corner put into it; a chain of
// unions left with a needle of face over the seam of two faces that closed each other, trimmed
// where it lay over one of them but left folded over the other; a chain of unions left with a
// needle of face whose tip, welded shut, pulled a top face's corner down past a sliver beside
// it; a chain of carves and a chain of unions each left with a needle of face reaching past the
// faces around it farther than a weld closes, without which the brush was closed: welding its
// open part moved the corners of a sliver beside it and turned the sliver the wrong way; a chain of
// unions where a narrow step face lay on the plane of a slightly turned face beside it, and the
// wedge the two planes made below the step was taken for solid, removing a triangle of the next
// box's side; two chains of unions where a thin wedge inside the result so far, between a turned
// face's plane and a slab's crossing it at a shallow angle, ran on far past both faces and was
// taken for empty, keeping a strip of the next box's faces inside the solid; a chain of unions
// where a box's top met the target's slightly tilted top at a shallow angle, and closing the crack
// there put two corners, one a few hundred-thousandths above the other, into one edge of the top
// face at the same place, standing a spike of it up across a wall; near the cube's edge, a tool's
// side crossing the target's at a very shallow angle right at the target's edge, whose cut ended a
// strip a ten-thousandth wide short of that edge; near the cube's edge, a carve whose pieces of one
// face overlapped along a cut at a shallow angle, where closing the corner of a side face that
// stuck out past the trimmed pieces pulled them back over each other; a chain of unions with two
// faces a rounding apart facing each other across a crack, where the tree took the solid behind one
// of them for empty; a chain of carves and a chain of unions each leaving a wedge under two ten-
// thousandths thick whose crack at the thin end was still open after the ends reached from it were
// made one, so that the corners of its thick end were made one too and its faces left as a sheet; a
// chain of unions left
// with a tab of face half a thousandth wide, two of its edges open, where the faces around it
// closed each other without it; near the cube's edge, a tool's floor resting on the target's top
// and dipping below it by a few millionths at one corner, where the floor was cut along its
// crossing with the top while the top was kept whole, leaving the crossing open; a chain of carves
// leaving a sheet a hundred-thousandth thick whose two thin caps each stuck out past the corner
// where the sheet's faces met, so that neither cap could go while the other kept edges open, and
// the sheet was welded shut and turned over; a chain of unions whose result so far held a wedge
// half a thousandth thick between two nearly coplanar floors, taken for empty by its tree, which
// kept strips of the next box's faces inside it; two chains of unions where a narrow piece of a
// face, its corners a little more than a rounding off the plane of the rest of the face, split
// again by a plane fitted to it and turned slightly, and a sliver of the next box's face in the
// wedge between the two planes was kept inside the solid; two chains of unions, each left closed
// with a needle of face that the faces around it closed each other without: one, of a box's turned
// top, lay over the target's top beside where the two crossed, and one, of a box's side, hung on
// below the edge where the side met the target's top; a chain of carves where a cut crossed the
// thin edge of a wedge between faces turned a thousandth apart at the point where their planes met,
// a few millionths off the edge, so that the cut piece of the floor parted from the rest of it and
// a sliver of floor was left facing the wrong way; a chain of unions where closing a crack moved a
// corner of a box's side that bordered no crack onto the far end of an open edge beside it, bending
// the side, whose turned plane then put a sliver of the next box's floor behind it, and the space
// behind the side was taken for empty, keeping a triangle of the last box's top inside the solid; a
// chain of unions where closing a crack bent a face inward at a corner by a few millionths, and a
// face beside it whose edge bulged over it kept a sliver lying on it, facing the wrong way; a chain
// of unions where a strip of a turned box's side seven ten-thousandths wide had a plane of its own,
// turned by the rounding of its corners, and the next box's side, crossing the turned side at a
// shallow angle, met the strip's plane a ten-thousandth off where it met the rest of the side,
// leaving a gap; a chain of carves leaving a wedge under a ten-thousandth thick whose cap, its tip
// a few ten-thousandths past the corner where the wedge's faces met, was left out, so that a later
// carve's tree took the wedge for empty and lost a strip of the carver's face in it; a chain of
// unions where closing a crack moved a corner two units from it, whose edges were all closed, onto
// the far end of the crack's edge and off a face's plane, and a later union kept a strip of the
// next box's face inside the solid beside the face so tilted; a chain of unions where a sliver of a
// box's side lay on the next box's slightly turned side, and the piece of that side cut off beside
// the sliver, its corners rounded onto the target's side facing it, was left over that side as a
// sheet; near the cube's edge, a sliver of the target a rounding thick under a tool's floor, whose
// sides were left out as needles and whose floor and top were left as a sheet; a chain of unions
// where the corner at which a wall's edge met the crossing of two nearly coplanar faces was worked
// out on each of them, a ten-thousandth apart, and the edge of the face beside them was left open
// between the two; a chain of carves whose last tool lay clear of the result so far, which sorting
// out that result's faces again turned a sliver of over; near the cube's edge, a tool's floor
// resting on the target's top and dipping below it by a millionth beside a corner the target's side
// cut into the floor, where the top was cut along its crossing with the floor while the floor, that
// corner counted as on the top within the rounding of the floor's other corners, was kept whole,
// leaving the crossing open; a chain of carves leaving a wedge under three hundred-thousandths
// thick whose floor was cut twice along one line, a rounding apart, so that the floor's edge at the
// wedge's thick end counted as open by one corner, and closing that crack moved the corner of the
// top above it down onto the floor's, crushing the wedge into a sheet; a chain of unions where a
// turned side kept the plane fitted to a narrow piece of it, which met the upright face of a box
// beside it a thousandth below the edge the two shared, so that the piece of the next box's front
// face cut there left edges open, and closing them left a sliver of the side inside the solid; a
// chain of carves where a tool's face, lying within a rounding of the target's side, was cut a few
// millionths short of where the side was cut, and the strip of it past the fin the two made, seven
// roundings wide, was measured as twice that and kept, facing the wrong way; a chain of carves
// where a strip of a wall lay a few roundings behind the plane of the slightly turned wall around
// it, the step down to it left out as a fin, and the next carve's tree split the space behind the
// wall again by the strip's plane and took the wedge between the two planes, running on under the
// wall, for empty, losing the piece of the carver's face that lay in it; a chain of unions where a
// sliver of a turned box's floor, its far corner a few roundings behind the plane of the rest of
// the floor but every edge of it closed by the faces beside it, was taken as lying on that plane,
// so the next box's floor, crossing the two at a shallow angle, was cut where that plane crossed
// it, eight thousandths off, and kept a triangle of it inside the solid; a chain of unions where
// the tree of the result so far split space by a box's end fitted to two small pieces of it, turned
// by their rounding, and the side of the box beside it, crossing the end at a shallow angle with a
// corner on its true plane three units away, lay a few roundings past that plane there, so that a
// sliver of the side cut off behind it fell into the box, split the box's inside again and left it
// empty, keeping pieces of the next box's faces inside the solid, facing the wrong way; near the
// cube's edge, a carve leaving a sliver of the target whose floor, a strip of the tool's side a few
// roundings wide, was left out as half of a fin while the strip of the target's side over it,
// measured as twice as wide, was kept alone; and a carve whose tool's side crossed the target's
// side at a shallow angle a ten-thousandth above the target's floor, cutting the tool's side there
// while the target's side, its lower edge on the tool's plane within a rounding, was kept whole,
// leaving the strip between open.
TEST(CsgRobustness, NearlyCoplanarCasesComeOutClosedWithTheirVolume) {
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
                           "edge-shallow-crossing"}) {
    const CsgCase c = CsgCase::Read(std::string(PROJECT_ASSETS_DIR) + "/../tests/scene/csg/" + name + ".txt");
    ASSERT_GE(c.brushes.size(), 2u) << name;
    const solid::Verdict v = solid::Judge(c.Run(), c.expectedVolume);
    EXPECT_TRUE(v.Sound()) << name << ": " << v.Describe();
  }
}

// A carve by a tool clear of the brush leaves every face where it was, even where earlier steps
// left slivers a rounding thick that sorting out the faces again would move.
TEST(CsgRobustness, AToolClearOfTheBrushLeavesItAsItWas) {
  const CsgCase c = CsgCase::Read(std::string(PROJECT_ASSETS_DIR) + "/../tests/scene/csg/clear-tool-sliver.txt");
  ASSERT_EQ(c.brushes.size(), 2u);
  const auto corners = [](const std::vector<BrushPolygon>& polygons) {
    std::multiset<std::vector<float>> out;
    for (const BrushPolygon& p : polygons) {
      std::vector<float> all;
      for (const BspVertex& v : p.vertices) all.insert(all.end(), v.position, v.position + 3);
      out.insert(all);
    }
    return out;
  };
  EXPECT_EQ(corners(c.Run()), corners(c.brushes[0]));
}

}  // namespace
