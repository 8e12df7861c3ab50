/*
 * Carves the tool brush out of every other brush, or unites it with the brushes it crosses,
 * working on copies first and then in place. Brushes are found by walking theOctTree. Each CSG
 * step plants a CsgTree on both BrushData and clips each tree against the other. RebuildFromTree
 * then turns the surviving pieces back into world polygons and frees the trees, and
 * BakeWorldPolygons turns those into local polygons. Originals change only after every result fits
 * the octtree, with the undo manager told before and after.
 */
#include "scene/CsgOperation.h"

#include <cstring>
#include <vector>

#include "geometry/Services.h"
#include "platform/sys/Assert.h"
#include "platform/sys/MessageBox.h"
#include "scene/CSGObject.h"
#include "scene/CsgTree.h"
#include "scene/OctTree.h"
#include "scene/UndoGroupInfo.h"
#include "scene/UndoManager.h"

namespace {

constexpr const char* kOctTreeRefused = "Unable to add object into octtree";

// Brushes are told apart by their type name alone.
bool IsBrush(BaseObject* object) { return std::strcmp(object->GetTypeName(), "CSGObject") == 0; }

// The matrices are null, so both brushes' world polygons are compared as stored; every pair is
// tried, so the cost is the product of the face counts.
bool PolygonsCross(const BrushData& a, const BrushData& b) {
  for (const BrushPolygon& p : a.worldPolygons)
    for (const BrushPolygon& q : b.worldPolygons)
      if (PolygonsIntersect(&p, &q, nullptr, nullptr)) return true;
  return false;
}

// Strictly less than the summed radii, so spheres that only touch do not meet.
bool SpheresMeet(CSGObject* a, CSGObject* b) {
  const float distance = Distance(a->GetSphere()->centre, b->GetSphere()->centre);
  return distance < static_cast<float>(a->GetSphere()->radius + b->GetSphere()->radius);
}

// AddPolygon resets each copy's splitter mark and lightmap index, so the pieces enter the tree as
// fresh polygons.
void AddUndeleted(const CsgTree& from, CsgTree* to) {
  for (int i = 0; i < from.PolygonCount(); ++i)
    if (!from.deleted[i]) to->AddPolygon(from.polygons[i]);
}

}  // namespace

// Any other mode does nothing.
void CsgOperation::Run(CSGObject* tool, int mode) {
  if (mode == kCarve) Carve(tool);
  if (mode == kUnion) Union(tool);
}

// Carve takes every brush but the tool; union also needs a constructed brush whose sphere meets
// the tool's, and the cheap sphere test runs before the face-by-face one.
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

// The counter is put back after the clone, so throwaway copies leave objectCounter as it was.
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
  // Every target is carved on a copy first; results line up with targets by position in their
  // lists.
  for (CSGObject* target : targets) {
    CSGObject* result = Copy(target);
    CarveFrom(&result->Brush(), &tool->Brush());
    BakeWorldPolygons(result);
    fit = fit && Fits(result);
    results.push_back(result);
  }
  // All or nothing: targets change only when every result fits; with no targets nothing happens
  // and no message shows.
  if (fit && !targets.empty()) {
    // The undo state of the still untouched targets is saved before any of them is overwritten.
    theUndoManager.SaveStateInOwnLevel(std::list<BaseObject*>(targets.begin(), targets.end()));
    auto result = results.begin();
    for (CSGObject* target : targets) {
      // Each target leaves the octtree, takes the result's contents through Clone with itself as
      // destination, and goes back in under its new transform.
      theOctTree.RemoveObject(target);
      BaseObject* into = target;
      (*result++)->Clone(&into, true);
      target->UpdateTransform();
      Reinsert(target);
    }
  } else if (!fit) {
    sys::MessageBox(kOctTreeRefused);
  }
  // The copies are freed whether or not they were used.
  for (CSGObject* result : results) delete result;
}

void CsgOperation::Union(CSGObject* tool) {
  std::list<CSGObject*> targets;
  CollectBrushes(tool, targets, kUnion);
  // With no brush to join, a copy of the tool becomes a brush of its own.
  if (targets.empty())
    CommitCopy(tool);
  else
    Unite(tool, targets);
}

void CsgOperation::CommitCopy(CSGObject* tool) {
  // Captured before the tool is deleted; if the octtree refuses the brush, it is freed with the
  // brush and nothing is recorded.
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
  // Example with targets A and B: a copy of A takes in the tool, then a copy of B takes in that
  // merge, which is then freed; the copy of B holds the whole union. The tool itself is never
  // freed here.
  for (CSGObject* target : targets) {
    CSGObject* merged = Copy(target);
    previous->AssignNewBrushId();
    UnionInto(&merged->Brush(), &previous->Brush());
    if (previous != tool) delete previous;
    BakeWorldPolygons(merged);
    previous = merged;
  }
  CSGObject* result = previous;
  // Checked before any target is touched, so a refusal leaves the scene unchanged.
  if (!Fits(result)) {
    sys::MessageBox(kOctTreeRefused);
    delete result;
    return;
  }
  // Clones stand in for the targets: they are recorded as deleted and put in the targets' place in
  // older undo levels, since every target but the last is freed and the last is overwritten.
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
  // The last target survives to receive the union; the others are deselected, taken out of the
  // octtree and freed.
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
  // The overwritten last target is recorded as created, pairing with the deletion of the clones
  // above.
  theUndoManager.RecordCreateDelete({last}, UndoGroupInfo::Capture(), false);
}

void CsgOperation::PlantTree(BrushData* brush) {
  // An existing tree object is reused; Build clears it and fills it from the brush's world
  // polygons.
  if (!brush->tree) brush->tree = new CsgTree;
  brush->tree->Build(brush, 0, false);
}

void CsgOperation::UnionInto(BrushData* target, BrushData* other) {
  PlantTree(target);
  PlantTree(other);
  // The copy takes the first pass's splits and deletions, leaving other's tree as it was built.
  CsgTree* q = other->tree->Clone();
  // The other brush's faces inside the target, or on a target face facing the same way, go;
  target->tree->ClipPolygons(target->tree->root, nullptr, 0, q, true, true);
  // the target's faces inside the other brush go, those on its faces facing the same way stay.
  other->tree->ClipPolygons(other->tree->root, nullptr, 0, target->tree, true, false);
  // Added only after the second pass, which clips every polygon in the target's tree, so the other
  // brush's kept faces are not clipped again by their own brush.
  AddUndeleted(*q, target->tree);
  delete q;
  RebuildFromTree(target, other);
}

void CsgOperation::CarveFrom(BrushData* target, BrushData* carver) {
  PlantTree(target);
  PlantTree(carver);
  // The target's faces inside the carver go;
  carver->tree->ClipPolygons(carver->tree->root, nullptr, 0, target->tree, true, true);
  // the carver's faces inside the target stay, turned to face into the hole.
  CsgTree* q = carver->tree->Clone();
  // With removeBack false, the carver's pieces inside the target stay and those reaching a front
  // leaf, outside it, are deleted.
  target->tree->ClipPolygons(target->tree->root, nullptr, 0, q, false, false);
  q->Invert();
  // As in UnionInto, added after the target's own faces were clipped, so the carver never clips
  // them.
  AddUndeleted(*q, target->tree);
  delete q;
  RebuildFromTree(target, carver);
}

void CsgOperation::RebuildFromTree(BrushData* target, BrushData* other) {
  // A target face that no face of the other brush crosses survives or goes whole.
  std::vector<int> touched(target->PolygonCount(), 0);
  // Faces are tested under their brushes' world matrices; touched is indexed by the target's faces
  // as they stood before the rebuild.
  for (const BrushPolygon& q : other->worldPolygons)
    for (int j = 0; j < target->PolygonCount(); ++j)
      if (PolygonsIntersect(&target->worldPolygons[j], &q, &target->world, &other->world)) touched[j] = 1;
  std::vector<BrushPolygon> rebuilt;
  const CsgTree& tree = *target->tree;
  for (int i = 0; i < tree.PolygonCount(); ++i) {
    if (tree.deleted[i]) continue;
    const CsgPolygon& polygon = tree.polygons[i];
    // Pieces of the other brush are always kept as cut.
    if (polygon.owner != target) {
      rebuilt.push_back(polygon);
      continue;
    }
    // For state 0 (not crossed), the first surviving piece is replaced by the whole original face
    // and the state becomes -1, so the face's other pieces are skipped; a face with no surviving
    // piece is dropped.
    int& state = touched[polygon.ownerIndex];
    if (state == 1) {
      rebuilt.push_back(polygon);
    } else if (state == 0) {
      rebuilt.push_back(target->worldPolygons[polygon.ownerIndex]);
      state = -1;
    }
  }
  target->worldPolygons = std::move(rebuilt);
  // Both trees are freed and nulled, so the next PlantTree builds fresh ones.
  delete target->tree;
  delete other->tree;
  target->tree = nullptr;
  other->tree = nullptr;
}

// Local corners are the world ones shifted by the centre offset less the position; scale is then
// set to one and rotation to zero, so the transform no longer scales or turns the baked corners.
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
