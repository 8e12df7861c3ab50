#pragma once
#include <list>

class CSGObject;
struct BrushData;

// The carve and union pipeline's one entry point; README.md beside it gives the passes of a
// step in order and the tolerances they use. Carving removes the tool's volume from every other
// brush; uniting merges it into the committed brushes it crosses, which become one brush, or
// commits a copy of the tool when it crosses none. The tool keeps its shape. Each new shape is
// worked out on a copy first: one that the octree would refuse is reported and changes nothing.
// A step hands back a brush that is closed within the closing distance, holds no fins, has every
// face pointing out of its solid and holds the volume the two brushes make.
class CsgOperation {
 public:
  static constexpr int kCarve = 0;
  static constexpr int kUnion = 1;

  // The tool brush's "Carve Operation" (0) and "Union Operation" (1).
  static void Run(CSGObject* tool, int mode);
  // The brushes an operation works on, in octree order: every other brush for a carve; for a
  // union the committed ones whose bounding spheres meet the tool's and whose polygons cross.
  static void CollectBrushes(CSGObject* tool, std::list<CSGObject*>& out, int mode);
  // Removes the carver's volume from the target's world polygons.
  static void CarveFrom(BrushData* target, BrushData* carver);
  // Merges the other brush's volume into the target's world polygons.
  static void UnionInto(BrushData* target, BrushData* other);
  // Re-derives the local polygons from the world polygons and folds scale and rotation into
  // them; the world polygons stay where they are.
  static void BakeWorldPolygons(CSGObject* brush);

 private:
  static void Carve(CSGObject* tool);
  static void Union(CSGObject* tool);
  static void CommitCopy(CSGObject* tool);
  static void Unite(CSGObject* tool, const std::list<CSGObject*>& targets);
  // A working copy of a brush (it takes no object number).
  static CSGObject* Copy(CSGObject* brush);
  static bool Fits(CSGObject* brush);
  // Gives both brushes a tree of their world polygons.
  static void PlantTrees(BrushData* a, BrushData* b);
  // Rebuilds the target's world polygons from its tree after a step with other (passes 5 to 8
  // of README.md); both trees are deleted.
  static void RebuildFromTree(BrushData* target, BrushData* other);
  // Deletes both brushes' trees once a step is done.
  static void DropTrees(BrushData* target, BrushData* other);
  // Puts a changed brush back in the octree; false (reported) when it is refused.
  static bool Reinsert(CSGObject* brush);
};
