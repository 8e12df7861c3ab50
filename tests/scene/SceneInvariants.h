#pragma once
#include <string>
#include <vector>

// The consistency of the scene, the group table and the undo ring, as text lines naming each
// violation (empty when everything holds):
// - every object of the octree owns an allocated leaf entry that names it;
// - no object stands in the octree and in a snapshot list, and no object sits in two
//   snapshot places;
// - every live-list object of the levels up to the current one stands in the scene, belongs
//   to a snapshot of a newer level or is the level's own placeholder or table copy; above
//   the current one it stands in the scene or belongs to some snapshot;
// - the free list has no loop, names only free entries and is capacity - used long.
std::vector<std::string> SceneInvariantViolations();
