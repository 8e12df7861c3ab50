#include "scene/csg/CsgOperation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/Services.h"
#include "platform/sys/Assert.h"
#include "platform/sys/MessageBox.h"
#include "scene/CSGObject.h"
#include "scene/OctTree.h"
#include "scene/UndoGroupInfo.h"
#include "scene/UndoManager.h"
#include "scene/csg/CsgBounds.h"
#include "scene/csg/CsgEdges.h"
#include "scene/csg/CsgFins.h"
#include "scene/csg/CsgHoles.h"
#include "scene/csg/CsgMembership.h"
#include "scene/csg/CsgTree.h"
#include "scene/csg/CsgWeld.h"

namespace {

constexpr const char* kOctTreeRefused = "Unable to add object into octtree";

bool IsBrush(BaseObject* object) { return std::strcmp(object->GetTypeName(), "CSGObject") == 0; }

bool PolygonsCross(const BrushData& a, const BrushData& b) {
  for (const BrushPolygon& p : a.worldPolygons)
    for (const BrushPolygon& q : b.worldPolygons)
      if (PolygonsIntersect(&p, &q, nullptr, nullptr)) return true;
  return false;
}

bool SpheresMeet(CSGObject* a, CSGObject* b) {
  const float distance = Distance(a->GetSphere()->centre, b->GetSphere()->centre);
  return distance < static_cast<float>(a->GetSphere()->radius + b->GetSphere()->radius);
}

CsgBounds Box(const CsgTree& tree) {
  return CsgBounds(tree, CsgPlaneTable::kCutRoundings * tree.planeTable->Rounding());
}

void AddUndeleted(const CsgTree& from, CsgTree* to) {
  for (int i = 0; i < from.PolygonCount(); ++i)
    if (!from.deleted[i]) to->AddPolygon(from.polygons[i]);
}

// Whether the tree keeps any face of another brush than owner.
bool AddsFaces(const CsgTree& tree, const BrushData* owner) {
  for (int i = 0; i < tree.PolygonCount(); ++i)
    if (!tree.deleted[i] && tree.polygons[i].owner != owner) return true;
  return false;
}

CsgEdges::Point Facing(const BrushPolygon& polygon) {
  const CsgEdges::Point n = CsgEdges::AreaVector(polygon.vertices);
  const double length = std::sqrt(CsgEdges::Dot(n, n));
  return length > 0 ? CsgEdges::Point{n[0] / length, n[1] / length, n[2] / length} : n;
}

// Whether a face nearly on the plane of polygon i closes part of one of its edges: the polygon
// is then a strip of that face, not a side standing across the faces it closes.
bool AlongFace(const std::vector<BrushPolygon>& polygons, const std::vector<CsgEdges::Edge>& edges, size_t i,
               double on) {
  const CsgEdges::Point n = Facing(polygons[i]);
  for (const CsgEdges::Edge& edge : edges) {
    if (edge.polygon != static_cast<int>(i)) continue;
    for (const CsgEdges::Part& part :
         CsgEdges::Cover(CsgEdges::PointOf(edge.a), CsgEdges::PointOf(edge.b), edges, on, edge.polygon))
      if (std::fabs(CsgEdges::Dot(n, Facing(polygons[part.by->polygon]))) >= CsgPlaneTable::kParallelCosine)
        return true;
  }
  return false;
}

// Adds the needles that close each other and the brush within on, with every edge, standing
// across the faces they close: the sides of a sliver of the target a rounding thick, where a
// tool's face crosses the target's at a shallow angle. Without them the sliver's two faces are a
// sheet that encloses nothing. A needle with an edge left open bounds nothing, as where the faces
// it ended were dropped as a fin, and one along a face is a strip of it.
void KeepSides(std::vector<BrushPolygon>* polygons, std::vector<BrushPolygon> needles, double on) {
  const size_t first = polygons->size();
  bool dropped = true;
  while (dropped && !needles.empty()) {
    std::vector<BrushPolygon> all = *polygons;
    all.insert(all.end(), needles.begin(), needles.end());
    const std::vector<CsgEdges::Edge> edges = CsgEdges::Of(all);
    std::vector<bool> open(needles.size(), false);
    for (const CsgEdges::Edge& edge : CsgEdges::Open(edges, on))
      if (static_cast<size_t>(edge.polygon) >= first) open[edge.polygon - first] = true;
    for (size_t k = 0; k < needles.size(); ++k) open[k] = open[k] || AlongFace(all, edges, first + k, on);
    std::vector<BrushPolygon> closed;
    for (size_t k = 0; k < needles.size(); ++k)
      if (!open[k]) closed.push_back(needles[k]);
    dropped = closed.size() < needles.size();
    needles = std::move(closed);
  }
  polygons->insert(polygons->end(), needles.begin(), needles.end());
}

}  // namespace

void CsgOperation::Run(CSGObject* tool, int mode) {
  if (mode == kCarve) Carve(tool);
  if (mode == kUnion) Union(tool);
}

void CsgOperation::CollectBrushes(CSGObject* tool, std::list<CSGObject*>& out, int mode) {
  theOctTree.BeginIteration();
  BaseObject* object;
  while (theOctTree.GetNextObject(&object)) {
    if (object == tool || !IsBrush(object)) continue;
    auto* brush = static_cast<CSGObject*>(object);
    if (mode == kUnion &&
        (!brush->IsConstructed() || !SpheresMeet(tool, brush) || !PolygonsCross(tool->Brush(), brush->Brush())))
      continue;
    out.push_back(brush);
  }
}

CSGObject* CsgOperation::Copy(CSGObject* brush) {
  const int counter = BaseObject::objectCounter;
  BaseObject* copy = nullptr;
  brush->Clone(&copy, false);
  BaseObject::objectCounter = counter;
  return static_cast<CSGObject*>(copy);
}

bool CsgOperation::Fits(CSGObject* brush) { return theOctTree.FitsInOctTree(brush); }

bool CsgOperation::Reinsert(CSGObject* brush) {
  if (theOctTree.AddObject(brush)) return true;
  sys::MessageBox(kOctTreeRefused);
  return false;
}

void CsgOperation::Carve(CSGObject* tool) {
  std::list<CSGObject*> targets;
  CollectBrushes(tool, targets, kCarve);
  // A brush without polygons has nothing to carve.
  targets.remove_if([](CSGObject* brush) { return brush->PolygonCount() == 0; });
  tool->AssignNewBrushId();
  Services::Get().DeleteTool();
  std::vector<CSGObject*> results;
  bool fit = true;
  for (CSGObject* target : targets) {
    CSGObject* result = Copy(target);
    CarveFrom(&result->Brush(), &tool->Brush());
    BakeWorldPolygons(result);
    fit = fit && Fits(result);
    results.push_back(result);
  }
  if (fit && !targets.empty()) {
    theUndoManager.SaveStateInOwnLevel(std::list<BaseObject*>(targets.begin(), targets.end()));
    auto result = results.begin();
    for (CSGObject* target : targets) {
      theOctTree.RemoveObject(target);
      BaseObject* into = target;
      (*result++)->Clone(&into, true);
      target->UpdateTransform();
      Reinsert(target);
    }
  } else if (!fit) {
    sys::MessageBox(kOctTreeRefused);
  }
  for (CSGObject* result : results) delete result;
}

void CsgOperation::Union(CSGObject* tool) {
  std::list<CSGObject*> targets;
  CollectBrushes(tool, targets, kUnion);
  if (targets.empty())
    CommitCopy(tool);
  else
    Unite(tool, targets);
}

void CsgOperation::CommitCopy(CSGObject* tool) {
  UndoGroupInfo* before = UndoGroupInfo::Capture();
  Services::Get().DeleteTool();
  BaseObject* copy = new CSGObject;
  tool->Clone(&copy, true);
  auto* brush = static_cast<CSGObject*>(copy);
  brush->RegisterWithGroupManager();
  brush->UpdateTransform();
  if (!Reinsert(brush)) {
    delete brush;
    delete before;
    return;
  }
  brush->SetConstructed(true);
  brush->AssignNewBrushId();
  theUndoManager.RecordCreateDelete({brush}, before, false);
}

void CsgOperation::Unite(CSGObject* tool, const std::list<CSGObject*>& targets) {
  // Each brush takes in the union so far; the last one ends up holding all of it.
  CSGObject* previous = tool;
  for (CSGObject* target : targets) {
    CSGObject* merged = Copy(target);
    previous->AssignNewBrushId();
    UnionInto(&merged->Brush(), &previous->Brush());
    if (previous != tool) delete previous;
    BakeWorldPolygons(merged);
    previous = merged;
  }
  CSGObject* result = previous;
  if (!Fits(result)) {
    sys::MessageBox(kOctTreeRefused);
    delete result;
    return;
  }
  std::list<BaseObject*> copies;
  for (CSGObject* target : targets) {
    BaseObject* copy = nullptr;
    target->Clone(&copy, false);
    copies.push_back(copy);
  }
  theUndoManager.RecordCreateDelete(copies, UndoGroupInfo::Capture(), true);
  auto copy = copies.begin();
  for (CSGObject* target : targets) theUndoManager.SubstituteInOlderLevels(target, *copy++);
  Services::Get().DeleteTool();
  CSGObject* last = targets.back();
  for (CSGObject* target : targets) {
    target->Deselect(false);
    theOctTree.RemoveObject(target);
    if (target != last) delete target;
  }
  BaseObject* into = last;
  result->Clone(&into, true);
  delete result;
  last->UpdateTransform();
  Reinsert(last);
  theUndoManager.RecordCreateDelete({last}, UndoGroupInfo::Capture(), false);
}

void CsgOperation::PlantTrees(BrushData* a, BrushData* b) {
  // One plane table for both, so that both clipping passes agree on coplanar faces.
  auto table = std::make_shared<CsgPlaneTable>(
      std::max(CsgPlaneTable::Magnitude(a->worldPolygons), CsgPlaneTable::Magnitude(b->worldPolygons)));
  for (BrushData* brush : {a, b}) {
    if (!brush->tree) brush->tree = new CsgTree;
    brush->tree->planeTable = table;
    brush->tree->Build(brush, 0, false);
  }
}

void CsgOperation::UnionInto(BrushData* target, BrushData* other) {
  PlantTrees(target, other);
  const CsgMembership targetSolid(*target->tree, CsgPlaneTable::kClearance);
  CsgTree* q = other->tree->Clone();
  // The other brush's faces go where the target lies in front of them, and where it lies
  // behind them (a face the target already has);
  target->tree->ClipPolygons(target->tree->root, nullptr, 0, q, true, false);
  target->tree->ClipPolygons(target->tree->root, nullptr, 0, q, true, true);
  targetSolid.Review(q, true);
  // the target's faces go where the other brush lies in front of them.
  other->tree->ClipPolygons(other->tree->root, nullptr, 0, target->tree, true, false);
  AddUndeleted(*q, target->tree);
  delete q;
  RebuildFromTree(target, other);
}

void CsgOperation::CarveFrom(BrushData* target, BrushData* carver) {
  // A brush without polygons encloses nothing: an empty tree would keep the whole carver.
  if (target->worldPolygons.empty()) return;
  PlantTrees(target, carver);
  const CsgBounds targetBox = Box(*target->tree);
  const CsgMembership targetSolid(*target->tree, CsgPlaneTable::kClearance);
  // The target's faces go where the carver lies behind them;
  carver->tree->ClipPolygons(carver->tree->root, nullptr, 0, target->tree, true, true);
  // the carver's faces stay where the target lies both in front of them and behind them,
  // turned to face into the hole.
  CsgTree* q = carver->tree->Clone();
  target->tree->ClipPolygons(target->tree->root, nullptr, 0, q, false, false);
  target->tree->ClipPolygons(target->tree->root, nullptr, 0, q, false, true);
  targetSolid.Review(q, false);
  targetBox.Fence(q);
  q->Invert();
  AddUndeleted(*q, target->tree);
  delete q;
  RebuildFromTree(target, carver);
}

void CsgOperation::RebuildFromTree(BrushData* target, BrushData* other) {
  // A target polygon that the clip left whole, or only split with every part kept, comes
  // back whole; one with a removed part comes back as its kept parts.
  const CsgTree& tree = *target->tree;
  std::vector<bool> cut(target->PolygonCount(), false);
  for (int i = 0; i < tree.PolygonCount(); ++i) {
    const CsgPolygon& polygon = tree.polygons[i];
    if (polygon.owner == target && tree.deleted[i] == CsgTree::kRemoved) cut[polygon.ownerIndex] = true;
  }
  std::vector<bool> taken(target->PolygonCount(), false);
  std::vector<BrushPolygon> rebuilt, needles, fins;
  for (int i = 0; i < tree.PolygonCount(); ++i) {
    if (tree.deleted[i]) continue;
    const CsgPolygon& polygon = tree.polygons[i];
    if (polygon.owner != target || cut[polygon.ownerIndex]) {
      // A kept piece of the target's own face is the side of what the step left of the
      // target, however thin: it is left out only as a needle that no tree would keep, and
      // even then it comes back as the side of a sliver (see KeepSides).
      const std::vector<CsgPlaneTable::Point> corners = CsgPlaneTable::Corners(polygon);
      const bool own = polygon.owner == target;
      const bool thin =
          own ? tree.planeTable->Thin(corners) : tree.planeTable->Thin(corners, CsgPlaneTable::kFinRoundings);
      if (!thin)
        rebuilt.push_back(polygon);
      else
        (own ? needles : fins).push_back(polygon);
    } else if (!taken[polygon.ownerIndex]) {
      rebuilt.push_back(target->worldPolygons[polygon.ownerIndex]);
      taken[polygon.ownerIndex] = true;
    }
  }
  // A step that removed nothing of the target and added nothing of the other brush (a tool
  // clear of it) leaves the target's faces as they were, needles the tree left out included:
  // sorting them out again could only move the corners of slivers earlier steps left.
  if (std::find(cut.begin(), cut.end(), true) == cut.end() && !AddsFaces(tree, target)) {
    for (int i = 0; i < target->PolygonCount(); ++i)
      if (!taken[i]) rebuilt.push_back(target->worldPolygons[i]);
    target->worldPolygons = std::move(rebuilt);
    DropTrees(target, other);
    return;
  }
  // A piece of the other brush's face as narrow as a fin is left out as half of one; a piece of
  // the target's face lying on it facing the other way, however wide it measures, is the other
  // half and goes with it.
  CsgFins::Drop(&rebuilt, *tree.planeTable, CsgPlaneTable::kFinRoundings, fins);
  KeepSides(&rebuilt, std::move(needles), tree.planeTable->Rounding());
  // Closing a crack can bring two faces onto one plane, and covering a hole can lay a face over
  // one already there. A triangle lying wholly on a face facing the other way covers the open
  // side of a sheet of no thickness, not a hole: it goes with the part of the face under it.
  // Faces on one plane are then sorted out again where that leaves nothing more open.
  const double closing = CsgPlaneTable::kClosing;
  const bool welded = CsgWeld::Close(&rebuilt, CsgPlaneTable::kWeld, closing);
  size_t added = 0;
  const bool covered = CsgHoles::Cover(&rebuilt, CsgPlaneTable::kGap, closing, &added);
  CsgFins::DropCovered(&rebuilt, rebuilt.size() - added, *tree.planeTable, CsgPlaneTable::kFinRoundings);
  if (covered || welded) {
    std::vector<BrushPolygon> sorted = rebuilt;
    CsgFins::Drop(&sorted, *tree.planeTable, CsgPlaneTable::kFinRoundings);
    if (CsgEdges::OpenLength(sorted, closing) <= CsgEdges::OpenLength(rebuilt, closing)) rebuilt = std::move(sorted);
  }
  target->worldPolygons = std::move(rebuilt);
  DropTrees(target, other);
}

void CsgOperation::DropTrees(BrushData* target, BrushData* other) {
  delete target->tree;
  delete other->tree;
  target->tree = nullptr;
  other->tree = nullptr;
}

void CsgOperation::BakeWorldPolygons(CSGObject* brush) {
  const Vector3 position = brush->GetPosition();
  SYS_ASSERT(position.x > -1000 && position.y > -1000 && position.z > -1000);
  const Vector3 shift = brush->GetCentreOffset() - position;
  BrushData& data = brush->Brush();
  data.localPolygons = data.worldPolygons;
  for (BrushPolygon& local : data.localPolygons)
    for (int k = 0; k < local.VertexCount(); ++k) local.SetPosition(k, local.Position(k) + shift);
  brush->Recentre();
  brush->SetScale(Vector3(1, 1, 1), false);
  brush->SetRotation(0, 0, 0);
}
