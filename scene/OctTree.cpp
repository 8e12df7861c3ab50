/*
 * A fixed octree is built by splitting the root three levels deep, and LinkNodes then gives every
 * node its six face planes and, for each face, the same-depth neighbour found by probing just
 * beyond it. Objects are filed under the deepest node whose box holds both corners of their AABB,
 * and objectCount on that node and all its ancestors is kept in step. Picks and segment tests walk
 * a ray from leaf to neighbouring leaf through exit faces. A per-pick stamp makes sure each node's
 * objects are tested only once. DeleteNodes tears the tree down bottom-up and Reset rebuilds it.
 */
#include "scene/OctTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/GlobalOrder.h"
#include "geometry/Profiler.h"
#include "platform/sys/Assert.h"
#include "scene/BaseObject.h"
#include "scene/SceneHooks.h"

GLOBAL_ORDER(kOctTreeOrder) OctTree theOctTree;

namespace {

// With divisions_ at 3 the 200-unit root edge gives leaves of 200 / 2^3 = 25 units.
constexpr float kRootHalfSize = 100.0f;
// Far more leaf steps than any ray can take through 8 x 8 x 8 leaves.
constexpr int kMaxPickSteps = 1000;

// The child box of a slot: the upper or lower half of the parent on each axis.
void CutChildBox(const OctTreeBox& parent, int slot, OctTreeBox* child) {
  // The three tables give eight distinct upper/lower combinations, so the eight children tile the
  // parent; slot 0 is upper on every axis and slot 6 is lower on every axis.
  static const bool upperX[8] = {true, false, false, true, true, false, false, true};
  static const bool upperY[8] = {true, true, true, true, false, false, false, false};
  static const bool upperZ[8] = {true, true, false, false, true, true, false, false};
  const Vector3 mid = parent.Centre();
  // Example: for the root -100..100, slot 0 gets 0..100 on each axis and slot 6 gets -100..0.
  child->max = Vector3(upperX[slot] ? parent.max.x : mid.x, upperY[slot] ? parent.max.y : mid.y,
                       upperZ[slot] ? parent.max.z : mid.z);
  child->min = Vector3(upperX[slot] ? mid.x : parent.min.x, upperY[slot] ? mid.y : parent.min.y,
                       upperZ[slot] ? mid.z : parent.min.z);
}

// The centre of a face moved 0.1 outward.
Vector3 FaceProbe(const OctTreeBox& box, int face) {
  const Vector3 c = box.Centre();
  // Face numbering used throughout: 0 +z, 1 +x, 2 -z, 3 -x, 4 +y, 5 -y. The 0.1 step is far
  // smaller than a 25-unit leaf, so the probe lands inside the adjacent cube.
  switch (face) {
    case 0: return Vector3(c.x, c.y, box.max.z + 0.1f);
    case 1: return Vector3(box.max.x + 0.1f, c.y, c.z);
    case 2: return Vector3(c.x, c.y, box.min.z - 0.1f);
    case 3: return Vector3(box.min.x - 0.1f, c.y, c.z);
    case 4: return Vector3(c.x, box.max.y + 0.1f, c.z);
    default: return Vector3(c.x, box.min.y - 0.1f, c.z);
  }
}

// The first child (slot order) whose box, plain or expanded, holds the point.
OctTreeNode* ChildHolding(const OctTreeNode* node, const Vector3& p, bool expanded) {
  // A point on a shared boundary lies in several children; the first one in slot order wins.
  for (const auto& child : node->children)
    if (child && (expanded ? child->box.ContainsExpanded(p) : child->box.Contains(p))) return child.get();
  return nullptr;
}

// The exit faces of a ray, one per axis, in the order they are tried.
void ExitFaces(const Vector3& d, int out[3]) {
  // A zero component picks the negative face, e.g. d.x == 0 gives face 3.
  const int fx = d.x > 0 ? 1 : 3, fy = d.y > 0 ? 4 : 5, fz = d.z > 0 ? 0 : 2;
  const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  auto set = [out](int a, int b, int c) { out[0] = a; out[1] = b; out[2] = c; };
  // The axis with the largest component is tried first. Example: d = (3, 1, 2) makes x largest and
  // ay < az, so the order is faces 1, 0, 4.
  if (ax > ay && ax > az) {
    ay < az ? set(fx, fz, fy) : set(fx, fy, fz);
  } else if (ay <= az) {
    ax > ay ? set(fz, fx, fy) : set(fz, fy, fx);
  } else {
    ax > az ? set(fy, fx, fz) : set(fy, fz, fx);
  }
}

// Three floats and a colour give the 16-byte line vertex.
struct LineVertex {
  float x, y, z;
  uint32_t colour;
};

}  // namespace

OctTree::OctTree() { NewRoot(); }

OctTree::~OctTree() { DeleteNodes(); }

// Only the root is created here; Build must follow before neighbours or leaves exist, as Reset
// does.
void OctTree::NewRoot() {
  root_ = std::make_unique<OctTreeNode>();
  root_->box.max = Vector3(kRootHalfSize, kRootHalfSize, kRootHalfSize);
  root_->box.min = Vector3(-kRootHalfSize, -kRootHalfSize, -kRootHalfSize);
  divisions_ = 3;
  pickStamp_ = 1;
  lastPicked_ = nullptr;
}

void OctTree::Build() {
  // With equal division counts on the three axes every split is into octants.
  struct Entry {
    OctTreeNode* node;
    int divisions;
  };
  // Depth-first splitting: three divisions give 1 + 8 + 64 + 512 = 585 nodes.
  std::vector<Entry> stack{{root_.get(), divisions_}};
  while (!stack.empty()) {
    const Entry entry = stack.back();
    stack.pop_back();
    if (entry.divisions == 0) continue;
    Split(entry.node);
    for (const auto& child : entry.node->children) stack.push_back({child.get(), entry.divisions - 1});
  }
  // Linking waits until every node exists, because the neighbour search descends into nodes of the
  // same depth.
  LinkNodes();
}

void OctTree::Split(OctTreeNode* node) {
  for (int slot = 0; slot < OctTreeNode::kChildCount; ++slot) {
    auto child = std::make_unique<OctTreeNode>();
    child->parent = node;
    CutChildBox(node->box, slot, &child->box);
    node->children[slot] = std::move(child);
  }
}

void OctTree::Walk(const NodeVisitor& visit) const {
  struct Entry {
    OctTreeNode* node;
    int depth;
  };
  std::vector<Entry> stack{{root_.get(), 1}};
  while (!stack.empty()) {
    const Entry entry = stack.back();
    stack.pop_back();
    visit(entry.node, entry.depth);
    // Children are pushed in reverse so that they pop in slot order, which gives the pre-order.
    for (int slot = OctTreeNode::kChildCount - 1; slot >= 0; --slot)
      if (entry.node->children[slot]) stack.push_back({entry.node->children[slot].get(), entry.depth + 1});
  }
}

void OctTree::LinkNodes() {
  Walk([this](OctTreeNode* node, int depth) {
    // Expand runs once per node here, before any ContainsExpanded test in ChildHolding or the ray
    // walk.
    node->box.Expand();
    for (int face = 0; face < OctTreeNode::kFaceCount; ++face) {
      Vector3 c[3];
      node->box.GetFaceCorners(face, c);
      // These planes are what the ray walk intersects and compares by value.
      node->faces[face].Set(c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z);
    }
    // The root is skipped, since every probe beyond its faces lies outside the cube.
    if (node != root_.get()) FindNeighbours(node, depth);
  });
}

void OctTree::FindNeighbours(OctTreeNode* node, int depth) {
  for (int face = 0; face < OctTreeNode::kFaceCount; ++face) {
    node->neighbours[face] = nullptr;
    const Vector3 probe = FaceProbe(node->box, face);
    // A probe outside the cube leaves the neighbour null; a ray walk that crosses such a face
    // ends.
    if (!root_->box.Contains(probe)) continue;
    OctTreeNode* n = node->parent;
    int level = depth - 1;
    // The climb always ends, because the root holds the probe (checked above); level tracks the
    // depth of n.
    while (!n->box.Contains(probe)) {
      n = n->parent;
      --level;
    }
    // The descent goes back down to the node's own depth, so the neighbour is a node of the same
    // size. Example: a leaf at depth 4 whose parent already holds the probe starts at level 3 and
    // takes one step down.
    for (; n && level < depth; ++level) n = ChildHolding(n, probe, false);
    SYS_ASSERT(n != nullptr);
    node->neighbours[face] = n;
  }
}

// An axis-aligned box lies in a child exactly when both of its corners do. Example: an object
// spanning x -1..1 fits no child of the root (split at 0) and stays in the root.
OctTreeNode* OctTree::DeepestNodeHolding(const Vector3& min, const Vector3& max) const {
  OctTreeNode* node = root_.get();
  for (;;) {
    OctTreeNode* next = nullptr;
    for (const auto& child : node->children)
      if (child && child->box.Contains(min) && child->box.Contains(max)) {
        next = child.get();
        break;
      }
    if (!next) return node;
    node = next;
  }
}

void OctTree::AdjustCounts(OctTreeNode* node, int delta) {
  // The count is added to the node and every ancestor, so the root's count is the number of stored
  // objects.
  for (; node; node = node->parent) node->objectCount += delta;
}

bool OctTree::FitsInOctTree(BaseObject* object) const {
  const AABB* box = object->GetAABB();
  return root_->box.Contains(box->GetMin()) && root_->box.Contains(box->GetMax());
}

bool OctTree::AddObject(BaseObject* object) {
  // Objects that are not indexed report success without being stored.
  if (!object->IsIndexed()) return true;
  if (!FitsInOctTree(object)) return false;
  OctTreeNode* node = DeepestNodeHolding(object->GetAABB()->GetMin(), object->GetAABB()->GetMax());
  node->objects.push_back(object);
  AdjustCounts(node, 1);
  object->SetInOctTree(true);
  return true;
}

bool OctTree::EraseFrom(OctTreeNode* node, BaseObject* object) {
  auto it = std::find(node->objects.begin(), node->objects.end(), object);
  if (it == node->objects.end()) return false;
  node->objects.erase(it);
  AdjustCounts(node, -1);
  object->SetInOctTree(false);
  return true;
}

bool OctTree::RemoveObject(BaseObject* object) {
  if (!object->IsIndexed()) return true;
  if (FitsInOctTree(object)) {
    // The search starts at the deepest node for the current box and climbs. If the box has shrunk
    // since insertion, the stored node is an ancestor of that start.
    for (OctTreeNode* node = DeepestNodeHolding(object->GetAABB()->GetMin(), object->GetAABB()->GetMax()); node;
         node = node->parent)
      if (EraseFrom(node, object)) return true;
  }
  // The object's box changed since it was inserted: while it is marked as standing in the
  // tree, look for it everywhere rather than leave a dangling entry behind.
  if (!object->IsInOctTree()) return false;
  bool erased = false;
  // Walk cannot stop early, so the flag keeps later nodes from being searched once the object has
  // been erased.
  Walk([&](OctTreeNode* node, int) {
    if (!erased) erased = EraseFrom(node, object);
  });
  return erased;
}

const OctTreeNode* OctTree::FindNode(const BaseObject* object) const {
  const OctTreeNode* found = nullptr;
  Walk([&](OctTreeNode* node, int) {
    // If an object is listed twice, the last node in pre-order is the one reported.
    if (std::find(node->objects.begin(), node->objects.end(), object) != node->objects.end()) found = node;
  });
  return found;
}

void OctTree::BeginIteration() {
  iteration_.clear();
  // Only pointers are copied, so adding to or removing from the tree afterwards does not change
  // the sequence.
  Walk([this](OctTreeNode* node, int) { iteration_.insert(iteration_.end(), node->objects.begin(), node->objects.end()); });
  iterationCursor_ = 0;
}

bool OctTree::GetNextObject(BaseObject** out) {
  // Without BeginIteration the snapshot is empty or stale.
  if (iterationCursor_ >= iteration_.size()) return false;
  *out = iteration_[iterationCursor_++];
  return true;
}

void OctTree::TestNodeObjects(OctTreeNode* node, const Vector3& origin, const Vector3& direction, Vector3* hitOut,
                              bool noMark, float* best) {
  for (BaseObject* object : node->objects) {
    Vector3 sphereHit;
    // The cheap sphere test filters before the object's own test. The pick mark goes on any sphere
    // hit, even when the object's own test then misses.
    if (!object->GetSphere()->IntersectRay(origin, direction, &sphereHit)) continue;
    if (!noMark) object->SetPickMark();
    Vector3 hit;
    if (!object->IntersectRay(origin, direction, &hit)) continue;
    const float distance = Distance(origin, hit);
    // Strict less-than keeps the first tested object when two hits are equally far.
    if (distance < *best) {
      *best = distance;
      lastPicked_ = object;
      *hitOut = hit;
    }
  }
  // The stamp records that this node was tested in the current pick, so ancestors shared by
  // consecutive leaves are not tested again.
  node->pickStamp = pickStamp_;
}

namespace {

// A ray's way through the leaves: it enters the cube (or starts inside it), descends to a
// leaf and goes from leaf to neighbouring leaf through the exit faces.
struct RayWalk {
  Vector3 origin, direction;
  int exits[3];
  OctTreeNode* node = nullptr;
  const Plane* entryPlane = nullptr;

  RayWalk(const Vector3& o, const Vector3& d) : origin(o), direction(d) { ExitFaces(d, exits); }

  // Finds the leaf where the ray enters the cube; false when it misses the cube.
  bool Start(OctTreeNode* root) {
    Vector3 entry = origin;
    int entryFace = -1;
    // An origin inside the cube starts in its own leaf with no entry face.
    if (!root->box.Contains(origin)) {
      float nearest = 1e8f;
      for (int face = 0; face < OctTreeNode::kFaceCount; ++face) {
        Vector3 p;
        // A plane hit counts only when it lies on the face square, checked with the expanded box.
        if (!root->faces[face].IntersectRay(&p, origin, direction) || !root->box.ContainsExpanded(p)) continue;
        const float distance = Distance(origin, p);
        if (distance < nearest) {
          nearest = distance;
          entry = p;
          entryFace = face;
        }
      }
      if (entryFace < 0) return false;
    }
    node = root;
    while (OctTreeNode* child = ChildHolding(node, entry, true)) node = child;
    // The leaf's face with the same index lies in the plane the ray entered by, so Step will not
    // leave through it.
    entryPlane = entryFace >= 0 ? &node->faces[entryFace] : nullptr;
    return true;
  }

  // Leaves the current node through the first exit face the ray crosses on the node; the
  // node becomes the neighbour beyond it (null outside the cube). False when there is none.
  bool Step(Vector3* exitPoint) {
    for (int face : exits) {
      if (!node->faces[face].IntersectRay(exitPoint, origin, direction) || !node->box.ContainsExpanded(*exitPoint))
        continue;
      // The face just crossed and the neighbour's face on the shared side are the same plane, so
      // comparing by value keeps the walk from stepping back.
      if (entryPlane && node->faces[face] == *entryPlane) continue;
      entryPlane = &node->faces[face];
      node = node->neighbours[face];
      return true;
    }
    return false;
  }
};

}  // namespace

BaseObject* OctTree::Pick(Vector3 origin, Vector3 direction, Vector3* hitOut, bool noMark) {
  lastPicked_ = nullptr;
  // The stamp changes before the walk, so no node counts as already tested in this pick.
  ++pickStamp_;
  theProfiler.Start("Pick1");
  RayWalk walk(origin, direction);
  if (!walk.Start(root_.get())) return nullptr;
  float best = 1e8f;
  for (int step = 0; walk.node; ++step) {
    // Objects can also live in inner nodes, so the leaf and all of its ancestors are tested.
    for (OctTreeNode* n = walk.node; n; n = n->parent)
      if (n->pickStamp != pickStamp_) TestNodeObjects(n, origin, direction, hitOut, noMark, &best);
    Vector3 exit;
    if (!walk.Step(&exit) || step >= kMaxPickSteps) {
      // The ray found no way out of a leaf it is inside: report it and answer no hit rather
      // than an object that may not be the nearest.
      SYS_ASSERT(!"OctTree pick found no exit face");
      lastPicked_ = nullptr;
      break;
    }
  }
  if (!noMark) ++pickStamp_;
  if (!lastPicked_) theProfiler.Stop("Pick1");
  return lastPicked_;
}

bool OctTree::SegmentBlocked(Vector3 start, Vector3 end) {
  const float length = Distance(start, end);
  // The direction is the unnormalised vector from start to end.
  RayWalk walk(start, end - start);
  if (!walk.Start(root_.get())) return false;
  for (int step = 0; walk.node && step < kMaxPickSteps; ++step) {
    for (BaseObject* object : walk.node->objects) {
      Vector3 hit;
      if (!object->GetSphere()->IntersectRay(start, walk.direction, &hit)) continue;
      if (!object->IntersectRay(start, walk.direction, &hit)) continue;
      // Example: with start (0,0,0) and end (10,0,0), a hit at x = 5 passes (5 <= 10, 5 < 10),
      // while a hit at x = -3 fails because it is 13 from the end.
      if (Distance(start, hit) <= length && Distance(hit, end) < length) return true;
    }
    Vector3 exit;
    // The walk stops once a leaf's exit point lies beyond the segment's length.
    if (!walk.Step(&exit) || Distance(start, exit) > length) return false;
  }
  return false;
}

BaseObject* OctTree::PickObject(Vector3 origin, Vector3 direction, bool noMark) {
  Vector3 hit;
  return Pick(origin, direction, &hit, noMark);
}

void OctTree::CollectRenderables(void** lineVertexCursor, int* lineCount) {
  *lineCount = 0;
  const Vector3& a = root_->box.min;
  const Vector3& b = root_->box.max;
  // The corners of the xy rectangle: four edges at the top z, four at the bottom z, and four
  // vertical edges make 12 lines. That is 24 vertices, or 384 bytes, which the cursor's buffer
  // must hold.
  const float ring[4][2] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
  auto* v = static_cast<LineVertex*>(*lineVertexCursor);
  auto line = [&](float x0, float y0, float z0, float x1, float y1, float z1) {
    *v++ = LineVertex{x0, y0, z0, 0xFF000000u};
    *v++ = LineVertex{x1, y1, z1, 0xFF000000u};
    ++*lineCount;
  };
  for (float z : {b.z, a.z})
    for (int i = 0; i < 4; ++i) line(ring[i][0], ring[i][1], z, ring[(i + 1) % 4][0], ring[(i + 1) % 4][1], z);
  for (const auto& corner : ring) line(corner[0], corner[1], b.z, corner[0], corner[1], a.z);
  *lineVertexCursor = v;
  // Every object in every node is queued; there is no visibility test here.
  Walk([](OctTreeNode* node, int) {
    for (BaseObject* object : node->objects) SceneHooks::Get().AddToBucket(object->GetRenderBucket(), object);
  });
}

void OctTree::DeleteNodeObjects(OctTreeNode* node) {
  for (BaseObject* object : node->objects)
    if (object->IsSceneObject()) delete object;
  node->objects.clear();
}

void OctTree::DeleteNodes() {
  // Bottom-up: down to the first child repeatedly; a node without children loses its
  // objects and is deleted, and the walk goes on from its parent. The root goes last.
  OctTreeNode* node = root_.get();
  while (node) {
    const auto first = std::find_if(std::begin(node->children), std::end(node->children),
                                    [](const std::unique_ptr<OctTreeNode>& child) { return child != nullptr; });
    if (first != std::end(node->children)) {
      node = first->get();
      continue;
    }
    // A node is reached here only once it has no children left, so its objects go before the node
    // itself.
    DeleteNodeObjects(node);
    OctTreeNode* parent = node->parent;
    if (!parent) {
      // The root goes last and root_ ends null, so NewRoot must run before the tree is used again.
      root_.reset();
      return;
    }
    for (auto& child : parent->children)
      if (child.get() == node) child.reset();
    node = parent;
  }
}

void OctTree::Reset() {
  DeleteNodes();
  NewRoot();
  Build();
}
